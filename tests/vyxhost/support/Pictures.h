#pragma once
#include <array>
#include <string>
#include <vector>

#include "vyxhost/Image.h"

namespace vyxhosttest {

// Every frame of a file as the media layer decodes it (premultiplied);
// empty with a test failure when it cannot be opened.
std::vector<vyxhost::Image> decodeAllFrames(const std::string& path);

// A premultiplied picture of one straight colour.
vyxhost::Image solidPicture(int width, int height, int red, int green, int blue, int alpha);
void fillRect(vyxhost::Image& picture, int left, int top, int width, int height, int red, int green, int blue,
              int alpha);

// One pixel as four channel values 0..255.
using Rgba = std::array<int, 4>;

inline int alphaAt(const vyxhost::Image& picture, int x, int y) { return picture.pixel(x, y)[3]; }

// For the angles and areas of drawn shapes.
constexpr double kPi = 3.14159265358979323846;

// A straight colour premultiplied the way an 8-bit host rounds it, worked out
// here on its own so tests do not check the media layer against itself.
inline Rgba premultiplied(const Rgba& straight) {
  const auto scale = [&](int c) { return (c * straight[3] + 127) / 255; };
  return {scale(straight[0]), scale(straight[1]), scale(straight[2]), straight[3]};
}

// Largest difference of any channel of any pixel; -1 for different sizes.
int largestDifference(const vyxhost::Image& a, const vyxhost::Image& b);

}  // namespace vyxhosttest
