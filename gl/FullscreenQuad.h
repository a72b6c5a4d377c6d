#pragma once
#include "gl/GL.h"

namespace ffglex {

// Two triangles covering clip space: attribute 0 is the position (vec4, w = 1),
// attribute 1 the texture coordinate, (0, 0) at the lower left.
class FullscreenQuad {
 public:
  bool create();
  void draw();
  void release();
  bool exists() const { return vertexArray != 0 && vertexBuffer != 0; }

 private:
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
};

}  // namespace ffglex
