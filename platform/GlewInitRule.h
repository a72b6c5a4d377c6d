#pragma once
// Header-only so that the plug-in and the test host, which never share object
// files, apply the same rule.
#include <GL/glew.h>

namespace platform {

// Runs glewInit for the current context. Debian's GLEW is built for GLX: under
// an EGL context it loads every entry point and then reports that no GLX display
// exists, which is harmless as long as the GL version came through.
inline bool initGlewForCurrentContext() {
  glewExperimental = GL_TRUE;
  const GLenum result = glewInit();
  if (result == GLEW_OK) return true;
  return result == GLEW_ERROR_NO_GLX_DISPLAY && GLEW_VERSION_4_1;
}

}  // namespace platform
