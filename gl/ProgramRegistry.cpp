#include "gl/ProgramRegistry.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

#include "gl/ShaderProgram.h"

namespace ffglex {

namespace {

struct ProgramRegistry {
  std::mutex mutex;
  std::vector<ProgramRegistryEntry*> entries;
};

// Destroyed when the library unloads: a list made with new would be lost at
// every unload of a host that loads the plug-in again and again. Nothing
// releases a program while the library unloads (destructors make no GL
// calls), so no release can come after it.
ProgramRegistry& registry() {
  static ProgramRegistry instance;
  return instance;
}

// Takes an entry whose program vanished out of the list. Called with the
// list locked; the entry itself stays with its holders.
void markDead(ProgramRegistry& list, ProgramRegistryEntry* entry) {
  entry->dead = true;
  list.entries.erase(std::find(list.entries.begin(), list.entries.end(), entry));
}

}  // namespace

std::string programRegistryKey(const char* vertexSource, const char* geometrySource, const char* fragmentSource) {
  std::string key;
  key.append(vertexSource ? vertexSource : "").push_back('\x01');
  key.append(geometrySource ? geometrySource : "").push_back('\x01');
  key.append(fragmentSource ? fragmentSource : "").push_back('\x01');
  return key;
}

ProgramRegistryEntry* retainRegisteredProgram(platform::GLContextHandle context, const std::string& key) {
  ProgramRegistry& list = registry();
  std::lock_guard<std::mutex> lock(list.mutex);
  for (std::size_t i = 0; i < list.entries.size();) {
    ProgramRegistryEntry* entry = list.entries[i];
    if (entry->context != context || entry->key != key) {
      ++i;
      continue;
    }
    // A lost or reset context leaves names behind that are no longer programs.
    if (!glIsProgram(entry->program)) {
      markDead(list, entry);
      continue;
    }
    ++entry->refCount;
    return entry;
  }
  return nullptr;
}

ProgramRegistryEntry* registerProgram(platform::GLContextHandle context, std::string key, GLuint program) {
  auto* entry = new ProgramRegistryEntry{context, std::move(key), program, 1};
  ProgramRegistry& list = registry();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.entries.push_back(entry);
  return entry;
}

GLuint releaseRegisteredProgram(ProgramRegistryEntry* entry) {
  ProgramRegistry& list = registry();
  // A name is only asked about, and only deleted, in the context it belongs to.
  const bool inItsContext = entry->context == platform::currentGLContext();
  GLuint program = 0;
  {
    std::lock_guard<std::mutex> lock(list.mutex);
    if (!entry->dead && inItsContext && !glIsProgram(entry->program)) markDead(list, entry);
    if (--entry->refCount > 0) return 0;
    if (!entry->dead) {
      list.entries.erase(std::find(list.entries.begin(), list.entries.end(), entry));
      if (inItsContext) program = entry->program;
    }
  }
  delete entry;
  return program;
}

int programRegistrySize() {
  ProgramRegistry& list = registry();
  std::lock_guard<std::mutex> lock(list.mutex);
  return static_cast<int>(list.entries.size());
}

int programRegistryRefCount(GLuint program) {
  const platform::GLContextHandle context = platform::currentGLContext();
  ProgramRegistry& list = registry();
  std::lock_guard<std::mutex> lock(list.mutex);
  for (const ProgramRegistryEntry* entry : list.entries) {
    if (entry->context == context && entry->program == program) return entry->refCount;
  }
  return 0;
}

}  // namespace ffglex
