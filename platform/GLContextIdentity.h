#pragma once
namespace platform {

// An opaque value that identifies the GL context current on this thread, or
// null when none is. Programs and shared targets are only shared between
// users that see the same value.
using GLContextHandle = const void*;
GLContextHandle currentGLContext();

}  // namespace platform
