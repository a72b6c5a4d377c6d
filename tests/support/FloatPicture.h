#pragma once
// RGBA float pictures for GL tests: made on the CPU, uploaded as textures,
// read back from targets, compared texel by texel.
#include <cstddef>
#include <utility>
#include <vector>

namespace testsupport {

struct Texel {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

// RGBA float texels, row 0 at the bottom (as GL stores and reads them).
class Picture {
 public:
  Picture(int width, int height, Texel fill = {})
      : pictureWidth(width), pictureHeight(height), data(static_cast<size_t>(width) * height * 4) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) set(x, y, fill);
  }
  // Takes 4 floats per texel as GL reads them back.
  static Picture fromTexels(int width, int height, std::vector<float> texels) {
    Picture picture(0, 0);
    picture.pictureWidth = width;
    picture.pictureHeight = height;
    picture.data = std::move(texels);
    return picture;
  }

  int width() const { return pictureWidth; }
  int height() const { return pictureHeight; }
  const std::vector<float>& texels() const { return data; }

  Texel at(int x, int y) const {
    const float* t = &data[(static_cast<size_t>(y) * pictureWidth + x) * 4];
    return {t[0], t[1], t[2], t[3]};
  }
  void set(int x, int y, Texel texel) {
    float* t = &data[(static_cast<size_t>(y) * pictureWidth + x) * 4];
    t[0] = texel.r;
    t[1] = texel.g;
    t[2] = texel.b;
    t[3] = texel.a;
  }

 private:
  int pictureWidth;
  int pictureHeight;
  std::vector<float> data;
};

}  // namespace testsupport
