/*
 * Fills rectangles with a straight colour stored premultiplied, and compares pictures byte by
 * byte.
 */
#include "tests/vyxhost/support/Pictures.h"

#include <algorithm>
#include <cstdlib>

namespace vyxhosttest {

void fillRect(vyxhost::Image& picture, int left, int top, int width, int height, int red, int green, int blue,
              int alpha) {
  // Adding 127 rounds to the nearest value: channel 100 at alpha 130 gives 13127 / 255 = 51, where
  // plain division would give 50.
  const auto premultiply = [alpha](int channel) { return static_cast<std::uint8_t>((channel * alpha + 127) / 255); };
  // Nothing is clipped here, so the rectangle must lie inside the picture.
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) {
      std::uint8_t* pixel = picture.pixel(x, y);
      pixel[0] = premultiply(red);
      pixel[1] = premultiply(green);
      pixel[2] = premultiply(blue);
      pixel[3] = static_cast<std::uint8_t>(alpha);
    }
}

vyxhost::Image solidPicture(int width, int height, int red, int green, int blue, int alpha) {
  vyxhost::Image picture;
  picture.resize(width, height);
  fillRect(picture, 0, 0, width, height, red, green, blue, alpha);
  return picture;
}

int largestDifference(const vyxhost::Image& a, const vyxhost::Image& b) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return -1;
  int largest = 0;
  // The bytes are promoted to int before subtracting, so a negative difference reaches abs intact.
  for (std::size_t i = 0; i < a.rgba.size(); ++i) largest = std::max(largest, std::abs(a.rgba[i] - b.rgba[i]));
  return largest;
}

}  // namespace vyxhosttest
