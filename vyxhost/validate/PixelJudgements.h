#pragma once
// What the checks say about the pictures a plug-in drew: whether they are
// valid premultiplied colour, and how far apart two of them are.
#include <cstdint>
#include <string>
#include <vector>

namespace vyxhost::validate {

// Empty when every RGBA texel is finite, premultiplied colour: alpha in 0..1,
// each of r, g, b in 0..alpha, colour and the top of alpha given one 8-bit step
// of rounding. Else the first fault and its texel, e.g.
// "output not premultiplied: g = 0.6 > alpha = 0.5 at texel (3, 1)".
std::string judgePixels(const std::vector<float>& rgba, int width);
// The same for an RGBA8 picture, its bytes read as n/255.
std::string judgePixels(const std::vector<std::uint8_t>& rgba, int width);

// The largest difference of two RGBA8 pictures in steps of 1/255, and where it is.
int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width,
                      std::string* where = nullptr);

}  // namespace vyxhost::validate
