/*
 * Scales colour by alpha, divides it back out, or blends it over an opaque background, pixel by
 * pixel in integers. The three loops share no state. Premultiplying and blending round through one
 * helper, while unpremultiplying adds half of alpha before dividing.
 */
#include "vyxhost/media/Premultiply.h"

namespace vyxhost {

namespace {

// round(value / 255) for 0 <= value <= 255 * 255.
inline std::uint8_t divideBy255(unsigned value) { return static_cast<std::uint8_t>((value + 127u) / 255u); }

}  // namespace

void premultiplyInPlace(std::uint8_t* rgba, std::size_t pixelCount) {
  for (std::size_t i = 0; i < pixelCount; ++i, rgba += 4) {
    const unsigned alpha = rgba[3];
    // Scaling by 255/255 changes nothing, so opaque pixels are skipped. Otherwise 200 at alpha 128
    // gives (25600 + 127) / 255 = 100.
    if (alpha == 255) continue;
    for (int c = 0; c < 3; ++c) rgba[c] = divideBy255(rgba[c] * alpha);
  }
}

void unpremultiply(const std::uint8_t* premultiplied, std::uint8_t* straight, std::size_t pixelCount) {
  for (std::size_t i = 0; i < pixelCount; ++i, premultiplied += 4, straight += 4) {
    const unsigned alpha = premultiplied[3];
    straight[3] = static_cast<std::uint8_t>(alpha);
    for (int c = 0; c < 3; ++c) {
      // Also keeps the division below from dividing by zero.
      if (alpha == 0) {
        // Fully transparent has no colour; black keeps such files small and predictable.
        straight[c] = 0;
        continue;
      }
      // Colour above alpha is not valid premultiplied data; clamp rather than wrap.
      const unsigned value = (premultiplied[c] * 255u + alpha / 2) / alpha;
      straight[c] = static_cast<std::uint8_t>(value > 255u ? 255u : value);
    }
  }
}

void compositeOver(const std::uint8_t* premultiplied, const std::array<std::uint8_t, 3>& background, std::uint8_t* rgb,
                   std::size_t pixelCount) {
  for (std::size_t i = 0; i < pixelCount; ++i, premultiplied += 4, rgb += 3) {
    const unsigned transparency = 255u - premultiplied[3];
    for (int c = 0; c < 3; ++c) {
      // With colour no greater than alpha the sum stays within 255: 100 at alpha 128 over 255
      // gives 100 + 127 = 227.
      const unsigned value = premultiplied[c] + divideBy255(background[c] * transparency);
      rgb[c] = static_cast<std::uint8_t>(value > 255u ? 255u : value);
    }
  }
}

}  // namespace vyxhost
