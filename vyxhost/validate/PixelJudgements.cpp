/*
 * Both judgePixels overloads run one template, which scales each texel to floats, stops at the
 * first fault in buffer order and adds the position to its text. An empty string means no fault,
 * so callers test for emptiness. largestDifference instead walks two whole byte pictures and keeps
 * the maximum.
 */
#include "vyxhost/validate/PixelJudgements.h"

#include <cmath>
#include <cstdlib>

#include "vyxhost/validate/ValueText.h"

namespace vyxhost::validate {

namespace {

// A host's 8-bit output rounds; a plug-in's float arithmetic may miss a bound by as much.
constexpr float kStep = 1.0f / 255.0f;
const char* const kChannels[] = {"r", "g", "b", "a"};

// Texels count row by row from the buffer's start: texel 7 at width 4 is (3, 1). The width must
// not be 0, as it divides.
std::string texelText(std::size_t texel, int width) {
  return "texel (" + std::to_string(texel % static_cast<std::size_t>(width)) + ", " +
         std::to_string(texel / static_cast<std::size_t>(width)) + ")";
}

std::string channelText(int channel, float value) { return std::string(kChannels[channel]) + " = " + floatText(value); }

// What is wrong with one texel, or "".
std::string texelFault(const float value[4]) {
  // This goes first because NaN compares false with everything and would slip through the range
  // tests below.
  for (int channel = 0; channel < 4; ++channel)
    if (!std::isfinite(value[channel])) return channelText(channel, value[channel]);
  // Alpha gets no slack below 0: -0.001 fails here, though a colour channel of -0.001 passes.
  if (value[3] < 0.0f || value[3] > 1.0f + kStep) return channelText(3, value[3]) + " outside 0..1";
  for (int channel = 0; channel < 3; ++channel) {
    if (value[channel] < -kStep) return channelText(channel, value[channel]) + " below 0";
    if (value[channel] > value[3] + kStep)
      return "not premultiplied: " + channelText(channel, value[channel]) + " > alpha = " + floatText(value[3]);
  }
  return {};
}

template <typename Channel>
std::string firstFault(const std::vector<Channel>& rgba, int width, float scale) {
  // An empty buffer yields no fault, and a trailing incomplete texel is skipped rather than read
  // past the end.
  for (std::size_t texel = 0; texel * 4 + 3 < rgba.size(); ++texel) {
    const Channel* channels = &rgba[texel * 4];
    const float value[4] = {channels[0] / scale, channels[1] / scale, channels[2] / scale, channels[3] / scale};
    if (const std::string fault = texelFault(value); !fault.empty())
      return "output " + fault + " at " + texelText(texel, width);
  }
  return {};
}

}  // namespace

std::string judgePixels(const std::vector<float>& rgba, int width) { return firstFault(rgba, width, 1.0f); }

std::string judgePixels(const std::vector<std::uint8_t>& rgba, int width) { return firstFault(rgba, width, 255.0f); }

int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width,
                      std::string* where) {
  if (a.size() != b.size()) {
    if (where) *where = "pictures of different sizes";
    // One more than two bytes can differ by, so it exceeds every real result.
    return 256;
  }
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int difference = std::abs(int(a[i]) - int(b[i]));
    // Strictly greater keeps the first place among equals; identical pictures return 0 and leave
    // `where` untouched.
    if (difference > largest) {
      largest = difference;
      if (where) *where = texelText(i / 4, width) + " channel " + std::to_string(i % 4);
    }
  }
  return largest;
}

}  // namespace vyxhost::validate
