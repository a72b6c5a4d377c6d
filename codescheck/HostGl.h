#pragma once
// The host's side of GL: the platform's own OpenGL 1.1 header, and the entry
// points that came later, looked up in the current context.
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX  // libstdc++ may have defined it already
#define NOMINMAX
#endif
#include <windows.h>
#endif
#include <GL/gl.h>

#include <string>

namespace codescheck {

using GlEntryPoint = void (*)();

// The named entry point of the current context's GL, or null.
GlEntryPoint glEntryPoint(const char* name);

template <typename Function>
void lookUpGl(Function& function, const char* name) {
  function = reinterpret_cast<Function>(glEntryPoint(name));
}

// GL_VERSION and GL_RENDERER of the current context.
std::string glDescription();

}  // namespace codescheck
