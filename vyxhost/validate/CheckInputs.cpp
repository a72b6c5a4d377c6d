/*
 * Builds the input side of a test frame: inputPicture() computes RGBA8 pixels from size and frame
 * number alone, and CheckInputs uploads them to textures and wraps their records as a
 * HostFrameInput.
 */
#include "vyxhost/validate/CheckInputs.h"

#include <algorithm>

namespace vyxhost::validate {

bool CheckInputs::create(std::uint32_t count, const hostkit::TextureLayout& layout,
                         const std::vector<std::uint8_t>& pixels) {
  release();
  textures.resize(count);
  std::vector<HostTexture> records;
  for (hostkit::InputTexture& texture : textures) {
    // On failure `input` stays empty, since release() has just reset it; textures already made
    // wait for the next release().
    if (!texture.createRGBA8(layout, pixels)) return false;
    records.push_back(texture.record());
  }
  input = hostkit::HostFrameInput(records);
  return true;
}

void CheckInputs::release() {
  for (hostkit::InputTexture& texture : textures) texture.release();
  textures.clear();
  input = hostkit::HostFrameInput();
}

std::vector<std::uint8_t> inputPicture(int width, int height, int frame) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  // Moves 3 pixels a frame and wraps: at width 96, frame 5 gives 15 and frame 32 gives 0.
  const int shapeLeft = (frame * 3) % std::max(1, width);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* texel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      // The max() calls keep the shape at least one pixel wide and high. At 96x54 it is 32 wide
      // and covers rows 13 to 39.
      const bool inShape = x >= shapeLeft && x < shapeLeft + std::max(1, width / 3) && y >= height / 4 &&
                           y < std::max(height / 4 + 1, 3 * height / 4);
      if (inShape) {
        texel[0] = static_cast<std::uint8_t>(200 - (x * 60) / std::max(1, width));
        texel[1] = static_cast<std::uint8_t>(80 + (y * 100) / std::max(1, height));
        texel[2] = 30;
        texel[3] = 255;
      } else {
        // Half transparent, premultiplied.
        texel[0] = 13;
        // Stays below 60, so no colour exceeds the alpha of 128, as premultiplied pixels require.
        texel[1] = static_cast<std::uint8_t>(20 + (x * 40) / std::max(1, width));
        texel[2] = 64;
        texel[3] = 128;
      }
    }
  }
  return pixels;
}

}  // namespace vyxhost::validate
