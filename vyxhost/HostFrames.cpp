/*
 * Moves pictures between host memory and GL around a plug-in's draw. create() allocates the input
 * texture, the framebuffer and a row buffer; each frame is then uploaded, drawn by the caller and
 * read back, with rows flipped both ways.
 */
#include "vyxhost/HostFrames.h"

#include <algorithm>
#include <cstring>

namespace vyxhost {

namespace {

// Copies rows in the opposite order: top-first pictures to bottom-first GL rows and back.
void copyFlipped(const std::uint8_t* from, std::uint8_t* to, int width, int height) {
  // Both buffers must hold width * height * 4 bytes and must not overlap, as memcpy requires.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (int row = 0; row < height; ++row)
    std::memcpy(to + static_cast<std::size_t>(height - 1 - row) * rowBytes, from + row * rowBytes, rowBytes);
}

}  // namespace

// 1280 gives 2048, 1024 stays 1024, and 0 gives 1.
std::uint32_t powerOfTwoAtLeast(std::uint32_t side) {
  std::uint32_t power = 1;
  while (power < side) power <<= 1;
  return power;
}

bool HostFrames::create(Size inputPicture, Size outputPicture, bool powerOfTwo) {
  // Lets create() be called again for other sizes.
  release();
  inputSize = inputPicture;
  const auto width = static_cast<std::uint32_t>(inputPicture.width);
  const auto height = static_cast<std::uint32_t>(inputPicture.height);
  const hostkit::TextureLayout layout{width, height, powerOfTwo ? powerOfTwoAtLeast(width) : width,
                                      powerOfTwo ? powerOfTwoAtLeast(height) : height};
  glRows.assign(static_cast<std::size_t>(width) * height * 4, 0);
  if (!texture.createRGBA8(layout, glRows)) return false;
  if (!target.create(outputPicture.width, outputPicture.height)) return false;
  // The record is taken only once the texture exists, since it describes that texture.
  input = hostkit::HostFrameInput({texture.record()});
  return true;
}

void HostFrames::release() {
  texture.release();
  target.release();
}

bool HostFrames::upload(const Image& picture) {
  // The size check also protects copyFlipped, as glRows was sized for the input picture alone.
  if (!texture.name() || picture.width != inputSize.width || picture.height != inputSize.height) return false;
  copyFlipped(picture.rgba.data(), glRows.data(), picture.width, picture.height);
  return texture.updateRGBA8(glRows);
}

void HostFrames::readBack(Image& picture) const {
  const std::vector<std::uint8_t> rows = target.readRGBA8();
  // Resizes only on a change of size, so a picture reused for every frame keeps its buffer.
  if (picture.width != target.width() || picture.height != target.height())
    picture.resize(target.width(), target.height());
  copyFlipped(rows.data(), picture.rgba.data(), target.width(), target.height());
}

}  // namespace vyxhost
