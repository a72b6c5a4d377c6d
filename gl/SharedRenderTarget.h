#pragma once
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

// A counted handle on a pool entry; null means empty.
using SharedRenderTarget = SharedTargetEntry*;

bool acquireShared(SharedRenderTarget& handle, int width, int height);
void releaseShared(SharedRenderTarget& handle);

// Number of entries currently in the pool (for tests and diagnostics).
int sharedTargetPoolSize();

}  // namespace ffglex
