#pragma once
#include "gl/GL.h"

namespace ffglex {

// Two triangles covering clip space: attribute 0 is the position (vec4, w = 1),
// attribute 1 the texture coordinate, (0, 0) at the lower left. Owners
// release() it in their GL clean-up; the destructor never touches GL.
//
// Move-only, like RenderTarget: a move leaves the source empty, and moving
// onto a quad that still exists releases its names first (GL calls, with the
// owning context current).
class FullscreenQuad {
 public:
  FullscreenQuad() = default;
  FullscreenQuad(FullscreenQuad&& other) noexcept;
  FullscreenQuad& operator=(FullscreenQuad&& other) noexcept;
  FullscreenQuad(const FullscreenQuad&) = delete;
  FullscreenQuad& operator=(const FullscreenQuad&) = delete;
  ~FullscreenQuad() = default;

  bool create();
  void draw();
  void release();
  bool exists() const { return vertexArray != 0 && vertexBuffer != 0; }

  GLuint vertexArrayName() const { return vertexArray; }
  GLuint vertexBufferName() const { return vertexBuffer; }

 private:
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
};

}  // namespace ffglex
