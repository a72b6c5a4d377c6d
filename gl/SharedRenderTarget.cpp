/*
 * Hands out counted handles on pooled scratch targets. acquireShared() keeps a handle's entry if
 * it still fits, otherwise drops it and joins a matching entry or allocates a new one;
 * releaseShared() deletes the entry with its last count. An entry is in the pool exactly once for
 * as long as a handle counts on it.
 */
#include "gl/SharedRenderTarget.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ffglex {

namespace {

// Destroyed when the library unloads, as the program registry is: nothing
// releases a handle then. No lock: every acquisition and release happens on
// the host's GL thread.
std::vector<SharedTargetEntry*>& pool() {
  // Entries are held by pointer, so handles stay valid when the vector grows or shrinks.
  static std::vector<SharedTargetEntry*> entries;
  return entries;
}

bool serves(const SharedTargetEntry& entry, platform::GLContextHandle context, int width, int height) {
  return entry.context == context && entry.width == width && entry.height == height &&
         entry.internalFormat == GL_RGBA8 && entry.target.exists();
}

}  // namespace

SharedRenderTarget::SharedRenderTarget(SharedRenderTarget&& other) noexcept
    : entry(std::exchange(other.entry, nullptr)) {}

SharedRenderTarget& SharedRenderTarget::operator=(SharedRenderTarget&& other) noexcept {
  if (this == &other) return *this;
  releaseShared(*this);
  entry = std::exchange(other.entry, nullptr);
  return *this;
}

bool acquireShared(SharedRenderTarget& handle, int width, int height) {
  const platform::GLContextHandle context = platform::currentGLContext();
  if (handle.entry && serves(*handle.entry, context, width, height)) return true;
  // The old count goes first, so after a failure the handle is empty and no longer on its old
  // target.
  releaseShared(handle);

  for (SharedTargetEntry* entry : pool()) {
    if (serves(*entry, context, width, height)) {
      ++entry->refCount;
      handle.entry = entry;
      return true;
    }
  }

  auto* entry = new SharedTargetEntry;
  entry->context = context;
  entry->width = width;
  entry->height = height;
  entry->internalFormat = GL_RGBA8;
  entry->refCount = 1;
  if (!entry->target.allocate(width, height, GL_RGBA8)) {
    entry->target.release();
    delete entry;
    return false;
  }
  // Pooled only once allocated, so a failed size leaves nothing for others to find.
  pool().push_back(entry);
  handle.entry = entry;
  return true;
}

void releaseShared(SharedRenderTarget& handle) {
  SharedTargetEntry* entry = std::exchange(handle.entry, nullptr);
  if (!entry) return;
  // With two handles the count goes from 2 to 1 and the entry stays; the next release makes it 0
  // and deletes it.
  if (--entry->refCount >= 1) return;

  std::vector<SharedTargetEntry*>& entries = pool();
  entries.erase(std::find(entries.begin(), entries.end(), entry));
  entry->target.release();
  delete entry;
}

int sharedTargetPoolSize() { return static_cast<int>(pool().size()); }

}  // namespace ffglex
