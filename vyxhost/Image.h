#pragma once
#include <cstdint>
#include <vector>

namespace vyxhost {

// An 8-bit RGBA picture with premultiplied alpha, row 0 at the top (as image
// files store it). Everything between the sources and the sinks speaks this:
// sources premultiply what they decode, sinks un-premultiply or composite.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  void resize(int w, int h) {
    width = w;
    height = h;
    rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
  }
  std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

}  // namespace vyxhost
