#pragma once
// CPU arithmetic of the effect's colour, the same steps the shader takes, so
// frame tests can name the colour they expect.
#include <array>
#include <cmath>

namespace glowtest {

using Vec3 = std::array<float, 3>;

inline float fractf(float x) { return x - std::floor(x); }

// The shared library's hash32 for a cell index.
inline Vec3 hash32(float px, float py) {
  float q[3] = {fractf(px * 0.1031f), fractf(py * 0.1030f), fractf(px * 0.0973f)};
  // q += dot(q, q.yxz + 33.33)
  const float d = q[0] * (q[1] + 33.33f) + q[1] * (q[0] + 33.33f) + q[2] * (q[2] + 33.33f);
  q[0] += d;
  q[1] += d;
  q[2] += d;
  // fract((q.xxy + q.yzz) * q.zyx)
  return {fractf((q[0] + q[1]) * q[2]), fractf((q[0] + q[2]) * q[1]), fractf((q[1] + q[2]) * q[0])};
}

inline Vec3 hsv2rgb(float h, float s, float v) {
  Vec3 rgb;
  const float offsets[3] = {0.0f, 2.0f / 3.0f, 1.0f / 3.0f};
  for (int i = 0; i < 3; ++i) {
    const float p = std::fabs(fractf(h + offsets[i]) * 6.0f - 3.0f);
    const float ramp = std::fmin(std::fmax(p - 1.0f, 0.0f), 1.0f);
    rgb[i] = v * (1.0f + (ramp - 1.0f) * s);
  }
  return rgb;
}

// The neon colour of cell (cx, cy) for a hue, a cycle and a bar count.
inline Vec3 neonColour(int cx, int cy, float hue, float cycle, float bars) {
  const Vec3 h = hash32(float(cx), float(cy));
  const float hh = hue + std::floor(bars) * 0.29f * cycle + h[1] * 0.06f;
  return hsv2rgb(fractf(hh), 0.75f, 1.0f);
}

}  // namespace glowtest
