/*
 * Builds a host-style input texture from a visible picture and a padding colour, then lets later
 * frames overwrite the picture alone. createRGBA8 and createFloat check the pixel count against
 * the layout, compose a full hardware-sized image in memory and pass it to upload, which replaces
 * the texture held before. upload stores the layout and format that updateRGBA8 later checks its
 * pixels against, so a create call has to succeed first. Uploads need a current GL context and put
 * back the texture binding and unpack alignment they found.
 */
#include "hostkit/InputTexture.h"

#include <algorithm>

namespace hostkit {

namespace {

// channelCount counts single channel values, not bytes or texels: a 1280x720 picture needs 1280 *
// 720 * 4 = 3686400. Widening the width first keeps the product out of 32-bit arithmetic. This has
// to pass before composeHardwarePixels runs, because the row copies there have no bounds test.
bool fitsInside(const TextureLayout& layout, std::size_t channelCount) {
  return layout.width > 0 && layout.height > 0 && layout.width <= layout.hardwareWidth &&
         layout.height <= layout.hardwareHeight && channelCount == std::size_t(layout.width) * layout.height * 4;
}

// The whole hardware-sized picture: `outside` everywhere, the visible pixels in
// the lower-left corner.
template <typename Channel>
std::vector<Channel> composeHardwarePixels(const TextureLayout& layout, const std::vector<Channel>& visible,
                                           const std::array<Channel, 4>& outside) {
  std::vector<Channel> all(std::size_t(layout.hardwareWidth) * layout.hardwareHeight * 4);
  for (std::size_t texel = 0; texel < all.size() / 4; ++texel)
    for (std::size_t channel = 0; channel < 4; ++channel) all[texel * 4 + channel] = outside[channel];
  const std::size_t rowLength = std::size_t(layout.width) * 4;
  // Source rows are packed, target rows lie a hardware width apart: for 1280x720 in 2048x1024, row
  // 1 is read from value 5120 and written from value 8192.
  for (std::uint32_t row = 0; row < layout.height; ++row)
    std::copy_n(visible.begin() + row * rowLength, rowLength,
                all.begin() + std::size_t(row) * layout.hardwareWidth * 4);
  return all;
}

}  // namespace

bool InputTexture::createRGBA8(const TextureLayout& newLayout, const std::vector<std::uint8_t>& visiblePixels,
                               std::array<std::uint8_t, 4> outside) {
  // A rejected picture returns before upload() releases anything, so a texture from an earlier
  // call stays usable.
  if (!fitsInside(newLayout, visiblePixels.size())) return false;
  const auto all = composeHardwarePixels(newLayout, visiblePixels, outside);
  return upload(newLayout, GL_RGBA8, GL_UNSIGNED_BYTE, all.data());
}

bool InputTexture::createFloat(const TextureLayout& newLayout, GLenum internalFormat,
                               const std::vector<float>& visiblePixels, std::array<float, 4> outside) {
  if (internalFormat != GL_RGBA16F && internalFormat != GL_RGBA32F) return false;
  if (!fitsInside(newLayout, visiblePixels.size())) return false;
  const auto all = composeHardwarePixels(newLayout, visiblePixels, outside);
  return upload(newLayout, internalFormat, GL_FLOAT, all.data());
}

bool InputTexture::upload(const TextureLayout& newLayout, GLenum internalFormat, GLenum pixelType,
                          const void* allPixels) {
  release();
  GLint previousTexture = 0;
  GLint previousAlignment = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);

  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The rows in memory have no padding. Under an alignment of 8 left by the caller, a row of 3
  // RGBA8 texels (12 bytes) would be stepped over as 16 and the picture would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), static_cast<GLsizei>(newLayout.hardwareWidth),
               static_cast<GLsizei>(newLayout.hardwareHeight), 0, GL_RGBA, pixelType, allPixels);
  // Linear and clamped like a host's video texture; no mipmaps, so the
  // texture is complete with level 0 alone.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  layout = newLayout;
  format = internalFormat;
  return true;
}

bool InputTexture::updateRGBA8(const std::vector<std::uint8_t>& visiblePixels) {
  // GL gets a bare pointer, so a vector shorter than the stored layout would be read past its end.
  if (!texture || format != GL_RGBA8 || visiblePixels.size() != std::size_t(layout.width) * layout.height * 4)
    return false;
  GLint previousTexture = 0;
  GLint previousAlignment = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(layout.width), static_cast<GLsizei>(layout.height),
                  GL_RGBA, GL_UNSIGNED_BYTE, visiblePixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  return true;
}

void InputTexture::release() {
  if (texture) {
    glDeleteTextures(1, &texture);
    texture = 0;
  }
  format = 0;
}

HostTexture InputTexture::record() const {
  return HostTexture{layout.width, layout.height, layout.hardwareWidth, layout.hardwareHeight, texture};
}

}  // namespace hostkit
