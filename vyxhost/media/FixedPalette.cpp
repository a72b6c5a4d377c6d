/*
 * Builds a fixed colour table and maps RGB pixels onto it by rounding red, green and blue
 * separately. Both functions must use one index layout, with red changing slowest and blue
 * fastest, or the indices would point at wrong colours.
 */
#include "vyxhost/media/FixedPalette.h"

namespace vyxhost {

namespace {

constexpr int kRedLevels = 6;
constexpr int kGreenLevels = 7;
constexpr int kBlueLevels = 6;

// Adding 127, half of 255, rounds to the nearest level: with 6 levels, 128 gives (640 + 127) / 255
// = 3, which levelValue turns into 153.
int nearestLevel(int value, int levels) { return (value * (levels - 1) + 127) / 255; }
std::uint32_t levelValue(int level, int levels) {
  return static_cast<std::uint32_t>((level * 255 + (levels - 1) / 2) / (levels - 1));
}

}  // namespace

void fillFixedPalette(std::uint32_t* palette) {
  for (int index = 0; index < 256; ++index) {
    if (index >= kFixedPaletteColours) {
      palette[index] = 0xff000000u;
      continue;
    }
    const int red = index / (kGreenLevels * kBlueLevels);
    const int green = index / kBlueLevels % kGreenLevels;
    const int blue = index % kBlueLevels;
    palette[index] = 0xff000000u | levelValue(red, kRedLevels) << 16 | levelValue(green, kGreenLevels) << 8 |
                     levelValue(blue, kBlueLevels);
  }
}

void indexWithFixedPalette(const std::uint8_t* rgb, std::uint8_t* indices, std::size_t count) {
  for (std::size_t pixel = 0; pixel < count; ++pixel, rgb += 3) {
    const int red = nearestLevel(rgb[0], kRedLevels);
    const int green = nearestLevel(rgb[1], kGreenLevels);
    const int blue = nearestLevel(rgb[2], kBlueLevels);
    // Inverse of the divisions in fillFixedPalette; the largest result is (5 * 7 + 6) * 6 + 5 =
    // 251.
    indices[pixel] = static_cast<std::uint8_t>((red * kGreenLevels + green) * kBlueLevels + blue);
  }
}

}  // namespace vyxhost
