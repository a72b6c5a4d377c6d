#pragma once
// A framebuffer that draws into two existing textures at once: fragment
// output 0 lands in the first, output 1 in the second. It owns only the
// framebuffer name; the textures stay their targets'. Owners release() it in
// their GL clean-up, and before either texture goes.
#include "gl/GL.h"

namespace pipeline {

class TwoTargetFramebuffer {
 public:
  TwoTargetFramebuffer() = default;
  TwoTargetFramebuffer(const TwoTargetFramebuffer&) = delete;
  TwoTargetFramebuffer& operator=(const TwoTargetFramebuffer&) = delete;

  // Both textures must have the same size. False, with nothing kept, when the
  // driver does not take the pair as one framebuffer.
  bool attach(GLuint first, GLuint second, int width, int height);
  void release();
  bool exists() const { return framebuffer != 0; }
  // Draws into exactly these two textures.
  bool writes(GLuint firstTexture, GLuint secondTexture) const {
    return exists() && first == firstTexture && second == secondTexture;
  }

  GLuint framebufferName() const { return framebuffer; }
  int getWidth() const { return width; }
  int getHeight() const { return height; }

 private:
  GLuint framebuffer = 0;
  GLuint first = 0;
  GLuint second = 0;
  int width = 0;
  int height = 0;
};

}  // namespace pipeline
