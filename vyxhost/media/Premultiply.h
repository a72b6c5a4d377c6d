#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace vyxhost {

// Conversions between the premultiplied RGBA8 that flows through the host and
// the straight or opaque pixels that files store. All work in place or from
// one buffer to another over `pixelCount` RGBA pixels, rounding to nearest, so
// premultiplied -> straight -> premultiplied gives back the same bytes.
void premultiplyInPlace(std::uint8_t* rgba, std::size_t pixelCount);
void unpremultiply(const std::uint8_t* premultiplied, std::uint8_t* straight, std::size_t pixelCount);
// Composites over an opaque colour into RGB24 (three bytes a pixel).
void compositeOver(const std::uint8_t* premultiplied, const std::array<std::uint8_t, 3>& background, std::uint8_t* rgb,
                   std::size_t pixelCount);

}  // namespace vyxhost
