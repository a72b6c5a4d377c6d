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
  // Its program name was found to be no program any more (the context was
  // lost or reset, or the name deleted behind the registry's back). A dead
  // entry is out of the list; its holders still point at it, the last frees
  // it, and none of them deletes the name, which GL may by then have given to
  // another program.
  bool dead = false;
};

// The stages joined by a byte of value 1 (which no shader text contains), so
// that moving text from one stage to another never gives the same key.
std::string programRegistryKey(const char* vertexSource, const char* geometrySource, const char* fragmentSource);

// The first entry of `context` with `key` whose program is still alive, with
// its count raised; null when there is none. Matching entries whose program
// vanished are marked dead on the way.
ProgramRegistryEntry* retainRegisteredProgram(platform::GLContextHandle context, const std::string& key);

// Appends a new entry holding one count on `program`.
ProgramRegistryEntry* registerProgram(platform::GLContextHandle context, std::string key, GLuint program);

// Drops one count; an entry whose program is found vanished is marked dead
// first. When it was the last count the entry is removed and freed, and its
// program name answered for the caller to delete; 0 when there is nothing to
// delete: other holders remain, the entry is dead, or the entry's context is
// not current (the name would mean another program there).
GLuint releaseRegisteredProgram(ProgramRegistryEntry* entry);

}  // namespace ffglex
