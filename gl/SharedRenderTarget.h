#pragma once
#include <cstddef>

#include "gl/RenderTarget.h"
#include "platform/GLContextIdentity.h"

namespace ffglex {

// An entry of the process-wide pool of GL_RGBA8 scratch targets, shared by
// every user in the same GL context that asks for the same size. Its content
// is only valid between being drawn and being read within one render call.
struct SharedTargetEntry {
  platform::GLContextHandle context = nullptr;
  int width = 0;
  int height = 0;
  GLenum internalFormat = GL_RGBA8;
  int refCount = 0;
  RenderTarget target;
};

// A counted handle on a pool entry, empty or holding one count. Only
// acquireShared and releaseShared change the count, so the handle is
// move-only: a copy would hold a count nobody took. A move leaves the source
// empty. Moving onto a handle that still holds an entry releases that count
// first (which may delete the entry's target: the context must be current).
// Owners call releaseShared in their GL clean-up; the destructor never
// touches GL and gives nothing back.
class SharedRenderTarget {
 public:
  SharedRenderTarget() = default;
  SharedRenderTarget(std::nullptr_t) {}  // NOLINT: reads as an empty handle, like a null pointer
  SharedRenderTarget(SharedRenderTarget&& other) noexcept;
  SharedRenderTarget& operator=(SharedRenderTarget&& other) noexcept;
  SharedRenderTarget(const SharedRenderTarget&) = delete;
  SharedRenderTarget& operator=(const SharedRenderTarget&) = delete;
  ~SharedRenderTarget() = default;

  explicit operator bool() const { return entry != nullptr; }
  const SharedTargetEntry* operator->() const { return entry; }
  const RenderTarget& target() const { return entry->target; }

  friend bool operator==(const SharedRenderTarget& a, const SharedRenderTarget& b) { return a.entry == b.entry; }
  friend bool operator!=(const SharedRenderTarget& a, const SharedRenderTarget& b) { return a.entry != b.entry; }
  friend bool operator==(const SharedRenderTarget& a, std::nullptr_t) { return a.entry == nullptr; }
  friend bool operator!=(const SharedRenderTarget& a, std::nullptr_t) { return a.entry != nullptr; }

 private:
  friend bool acquireShared(SharedRenderTarget& handle, int width, int height);
  friend void releaseShared(SharedRenderTarget& handle);

  SharedTargetEntry* entry = nullptr;
};

bool acquireShared(SharedRenderTarget& handle, int width, int height);
void releaseShared(SharedRenderTarget& handle);

// Number of entries currently in the pool (for tests and diagnostics).
int sharedTargetPoolSize();

}  // namespace ffglex
