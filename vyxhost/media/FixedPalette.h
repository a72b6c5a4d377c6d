#pragma once
// 256 colours at most (GIF): a fixed palette of 6 x 7 x 6 evenly spaced
// levels of red, green and blue (252 colours, green finer as the eye is), each
// pixel taking the nearest. The same palette for every frame keeps flat areas
// from flickering between frames.
#include <cstddef>
#include <cstdint>

namespace vyxhost {

constexpr int kFixedPaletteColours = 6 * 7 * 6;

// The palette as FFmpeg's paletted frames hold it: 256 native-endian ARGB words.
void fillFixedPalette(std::uint32_t* palette);

// Palette indices of `count` RGB pixels (3 bytes each).
void indexWithFixedPalette(const std::uint8_t* rgb, std::uint8_t* indices, std::size_t count);

}  // namespace vyxhost
