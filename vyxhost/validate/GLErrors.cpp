#include "vyxhost/validate/GLErrors.h"

#include <GL/glew.h>

#include <cstdio>

namespace vyxhost::validate {

std::string takeGLErrors() {
  std::string codes;
  // A context keeps a flag per kind of error; a lost one answers errors
  // forever, so a host stops asking at some point.
  for (int i = 0; i < 32; ++i) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", error);
    codes += codes.empty() ? code : std::string(", ") + code;
  }
  return codes.empty() ? codes : "GL error " + codes + " left set";
}

}  // namespace vyxhost::validate
