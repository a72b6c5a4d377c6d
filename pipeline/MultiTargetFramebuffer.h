#pragma once
// A framebuffer that draws into several existing textures at once: fragment
// output i lands in the i-th. It owns only the framebuffer name; the textures
// stay their targets'. Owners release() it in their GL clean-up, and before
// any of the textures goes.
#include <array>
#include <initializer_list>

#include "gl/GL.h"

namespace pipeline {

class MultiTargetFramebuffer {
 public:
  static constexpr int kMaxTargets = 4;

  MultiTargetFramebuffer() = default;
  MultiTargetFramebuffer(const MultiTargetFramebuffer&) = delete;
  MultiTargetFramebuffer& operator=(const MultiTargetFramebuffer&) = delete;

  // One to kMaxTargets textures of the same size. False, with nothing kept,
  // when one is missing or the driver does not take them as one framebuffer.
  bool attach(std::initializer_list<GLuint> textures, int width, int height);
  void release();
  bool exists() const { return framebuffer != 0; }
  // Draws into exactly these textures, in this order.
  bool writes(std::initializer_list<GLuint> textures) const;

  GLuint framebufferName() const { return framebuffer; }
  int getWidth() const { return width; }
  int getHeight() const { return height; }

 private:
  GLuint framebuffer = 0;
  std::array<GLuint, kMaxTargets> attached{};
  int count = 0;
  int width = 0;
  int height = 0;
};

}  // namespace pipeline
