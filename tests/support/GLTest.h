#pragma once
// One headless GL 4.1 core context per test binary, made on first use and
// current for every test; small helpers to make textures and read targets back.
#include <gtest/gtest.h>

#include <vector>

#include "gl/GL.h"

namespace testsupport {

class GLTest : public ::testing::Test {
 protected:
  // Skips nothing: a test binary that cannot get a context fails loudly.
  void SetUp() override;
};

// A 2D texture of `width` x `height` RGBA texels (row 0 at the bottom, as GL
// reads it), linear filtering, clamp to edge. The caller deletes it.
GLuint makeTextureRGBA32F(int width, int height, const std::vector<float>& texels);
GLuint makeTextureRGBA8(int width, int height, const std::vector<unsigned char>& texels);

// Reads the colour attachment of `framebuffer` as floats (4 per texel), row 0 at the bottom.
std::vector<float> readFramebufferRGBA32F(GLuint framebuffer, int width, int height);

}  // namespace testsupport
