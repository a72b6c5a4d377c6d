#pragma once
// The process-wide list of linked programs, keyed by GL context and source
// text, through which identical programs are shared. Internal to ShaderProgram.
#include <string>

#include "gl/GL.h"
#include "platform/GLContextIdentity.h"

namespace ffglex {

struct ProgramRegistryEntry {
  platform::GLContextHandle context = nullptr;
  std::string key;
  GLuint program = 0;
  int refCount = 0;
};

// The stages joined by a byte of value 1 (which no shader text contains), so
// that moving text from one stage to another never gives the same key.
std::string programRegistryKey(const char* vertexSource, const char* geometrySource,
                               const char* fragmentSource);

// The first entry of `context` with `key` whose program is still alive, with
// its count raised; null when there is none. Stale entries are left alone.
ProgramRegistryEntry* retainRegisteredProgram(platform::GLContextHandle context, const std::string& key);

// Appends a new entry holding one count on `program`.
ProgramRegistryEntry* registerProgram(platform::GLContextHandle context, std::string key, GLuint program);

// Drops one count. When it was the last, the entry is removed and freed and its
// program name is answered for the caller to delete; otherwise 0.
GLuint releaseRegisteredProgram(ProgramRegistryEntry* entry);

}  // namespace ffglex
