/*
 * Works on premultiplied RGBA pixels in memory: keyDarkFigure rewrites a picture so that its
 * bright parts turn transparent, and keyCoverage only reads one and returns the share a key counts
 * as figure. Both take brightness from straightLuma, which divides the alpha out, so a translucent
 * pixel is judged by its own colour.
 */
#include "vyxhost/KeyMask.h"

#include <algorithm>
#include <cmath>

namespace vyxhost {

namespace {

// Straight Rec. 601 luma of a premultiplied pixel, 0..1; 0 where it is transparent.
float straightLuma(const std::uint8_t* pixel) {
  if (pixel[3] == 0) return 0.0f;
  const float premultipliedLuma = 0.299f * pixel[0] + 0.587f * pixel[1] + 0.114f * pixel[2];
  // The 0..255 scale cancels out: 64, 64, 64 at alpha 128 gives 0.5. The cap holds colour brighter
  // than its alpha at 1.
  return std::min(1.0f, premultipliedLuma / static_cast<float>(pixel[3]));
}

float smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void keyDarkFigure(Image& premultiplied, float threshold) {
  const std::size_t pixels = premultiplied.rgba.size() / 4;
  for (std::size_t index = 0; index < pixels; ++index) {
    std::uint8_t* pixel = &premultiplied.rgba[index * 4];
    if (pixel[3] == 0) continue;
    // With threshold 0.5, luma up to 0.46 keeps the pixel, 0.5 halves it and 0.54 or more clears
    // it.
    const float key =
        1.0f - smoothstep(threshold - kLumaKeySoftness, threshold + kLumaKeySoftness, straightLuma(pixel));
    // Premultiplied by the old alpha already: scaling by the key gives colour times the new alpha.
    for (int channel = 0; channel < 4; ++channel)
      pixel[channel] = static_cast<std::uint8_t>(std::lround(static_cast<float>(pixel[channel]) * key));
  }
}

double keyCoverage(const Image& premultiplied, KeyUsed key, float lumaThreshold) {
  if (key == KeyUsed::WholeFrame) return 1.0;
  std::size_t sampled = 0;
  std::size_t covered = 0;
  for (int y = 0; y < premultiplied.height; y += 2) {
    for (int x = 0; x < premultiplied.width; x += 2) {
      const std::uint8_t* pixel = premultiplied.pixel(x, y);
      ++sampled;
      if (key == KeyUsed::Alpha)
        covered += pixel[3] >= 128 ? 1 : 0;
      else
        covered += pixel[3] > 0 && straightLuma(pixel) > lumaThreshold ? 1 : 0;
    }
  }
  return sampled == 0 ? 0.0 : static_cast<double>(covered) / static_cast<double>(sampled);
}

}  // namespace vyxhost
