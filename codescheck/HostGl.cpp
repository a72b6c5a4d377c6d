#include "codescheck/HostGl.h"

#if !defined(_WIN32)
#include <EGL/egl.h>
#endif

namespace codescheck {

GlEntryPoint glEntryPoint(const char* name) {
#if defined(_WIN32)
  // opengl32.dll exports only OpenGL 1.1; the driver answers for the rest.
  return reinterpret_cast<GlEntryPoint>(wglGetProcAddress(name));
#else
  return reinterpret_cast<GlEntryPoint>(eglGetProcAddress(name));
#endif
}

std::string glDescription() {
  auto text = [](GLenum name) {
    const auto* value = reinterpret_cast<const char*>(glGetString(name));
    return std::string(value ? value : "?");
  };
  return text(GL_VERSION) + " | " + text(GL_RENDERER);
}

}  // namespace codescheck
