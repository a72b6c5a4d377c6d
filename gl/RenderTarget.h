#pragma once
#include "gl/GL.h"

namespace ffglex {

// A framebuffer with one colour texture (linear filtering, clamp to edge, no
// depth). Contents are undefined after allocate(). Owners release() it in
// their GL clean-up; the destructor never touches GL.
//
// Move-only, so each pair of GL names has one owner that releases it once. A
// move leaves the source empty (names 0, size 0x0). Moving onto a target that
// still exists releases its names first, so nothing leaks: that assignment
// makes GL calls and needs the owning context current, like release().
class RenderTarget {
 public:
  RenderTarget() = default;
  RenderTarget(RenderTarget&& other) noexcept;
  RenderTarget& operator=(RenderTarget&& other) noexcept;
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  ~RenderTarget() = default;

  // False, with no GL error left behind, for a size outside 1..GL_MAX_TEXTURE_SIZE.
  bool allocate(int width, int height, GLenum internalFormat);
  void release();
  bool exists() const { return framebuffer != 0; }

  GLuint texture() const { return colorTexture; }
  GLuint framebufferName() const { return framebuffer; }
  int getWidth() const { return width; }
  int getHeight() const { return height; }
  GLenum getInternalFormat() const { return internalFormat; }

 private:
  int width = 0;
  int height = 0;
  GLenum internalFormat = GL_RGBA8;
  GLuint framebuffer = 0;
  GLuint colorTexture = 0;
};

}  // namespace ffglex
