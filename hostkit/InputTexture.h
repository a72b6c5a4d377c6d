#pragma once
#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <vector>

#include "host/HostRecords.h"

namespace hostkit {

// Visible picture size and the size the texture is really allocated with;
// hosts often round the allocation up (a 1280x720 picture in 2048x1024).
struct TextureLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t hardwareWidth = 0;
  std::uint32_t hardwareHeight = 0;
};

// A host's input texture. The visible picture sits in the lower-left corner
// (GL row order: the first row is the bottom one); every other texel holds
// the `outside` colour, so a plug-in that samples past the picture shows it.
// release() must run with the creating context current; the destructor does
// not touch GL.
class InputTexture {
 public:
  bool createRGBA8(const TextureLayout& layout, const std::vector<std::uint8_t>& visiblePixels,
                   std::array<std::uint8_t, 4> outside = {0, 0, 0, 0});
  // internalFormat GL_RGBA16F or GL_RGBA32F; pixels are uploaded as floats.
  bool createFloat(const TextureLayout& layout, GLenum internalFormat, const std::vector<float>& visiblePixels,
                   std::array<float, 4> outside = {0.0f, 0.0f, 0.0f, 0.0f});
  // Replaces the visible picture in place, as a host does with each new video
  // frame: same size, RGBA8 texture only; the texels outside it stay as they
  // were. Cheaper than creating the texture again for every frame.
  bool updateRGBA8(const std::vector<std::uint8_t>& visiblePixels);
  void release();

  GLuint name() const { return texture; }
  // The record a host passes with a frame.
  HostTexture record() const;

 private:
  bool upload(const TextureLayout& layout, GLenum internalFormat, GLenum pixelType, const void* allPixels);

  TextureLayout layout;
  GLenum format = 0;
  GLuint texture = 0;
};

}  // namespace hostkit
