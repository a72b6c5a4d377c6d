#pragma once
namespace platform {

// Loads the GL entry points for the current context. True when they are usable
// (at least OpenGL 4.1); never throws.
bool loadGLEntryPoints();

}  // namespace platform
