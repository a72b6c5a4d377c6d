/*
 * Computes hashes and noise as pure functions of their arguments, in 32-bit floats. The hashes
 * scale the input, fold it with a dot product and keep the fraction. Value noise blends cpuHash21
 * at four cell corners, while simplex noise sums gradient contributions from four simplex corners;
 * each has an fbm function that adds octaves of it. Reordering the arithmetic can change the
 * rounding and so the results.
 */
#include "tests/glsl/CpuNoise.h"

#include <algorithm>
#include <cmath>

namespace glsltest {

namespace {

struct V3 {
  float x, y, z;
};

float fract(float v) { return v - std::floor(v); }
float dot3(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float mod289(float v) { return v - std::floor(v / 289.0f) * 289.0f; }
// Inputs here stay at or below 288 + 288 + 1 = 577, whose product of 11320163 is below 2^24, so
// floats hold it exactly.
float permute(float v) { return mod289((v * 34.0f + 1.0f) * v); }
// Tangent to 1/sqrt(r) at r = 0.7, so it is only close for r near that.
float taylorInvSqrt(float r) { return 1.79284291400159f - 0.85373472095314f * r; }
float step(float edge, float v) { return v < edge ? 0.0f : 1.0f; }

// The three hashes that start from (x, y, x) share their first two steps;
// `swizzleYXZ` picks the dot partner of hash32.
V3 mixedSeed(float x, float y, bool swizzleYXZ) {
  // The multiplier of y differs slightly from that of x, unlike in cpuHash21.
  V3 q{fract(x * 0.1031f), fract(y * 0.1030f), fract(x * 0.0973f)};
  V3 partner = swizzleYXZ ? V3{q.y, q.x, q.z} : V3{q.y, q.z, q.x};
  float d = dot3(q, {partner.x + 33.33f, partner.y + 33.33f, partner.z + 33.33f});
  return {q.x + d, q.y + d, q.z + d};
}

}  // namespace

float cpuHash11(float p) {
  p = fract(p * 0.1031f);
  p = p * (p + 33.33f);
  p = p * (p + p);
  return fract(p);
}

float cpuHash21(float x, float y) {
  V3 q{fract(x * 0.1031f), fract(y * 0.1031f), fract(x * 0.1031f)};
  float d = dot3(q, {q.y + 33.33f, q.z + 33.33f, q.x + 33.33f});
  q = {q.x + d, q.y + d, q.z + d};
  return fract((q.x + q.y) * q.z);
}

std::array<float, 2> cpuHash22(float x, float y) {
  V3 q = mixedSeed(x, y, false);
  return {fract((q.x + q.y) * q.z), fract((q.x + q.z) * q.y)};
}

std::array<float, 3> cpuHash32(float x, float y) {
  V3 q = mixedSeed(x, y, true);
  return {fract((q.x + q.y) * q.z), fract((q.x + q.z) * q.y), fract((q.y + q.z) * q.x)};
}

float cpuValueNoise(float x, float y) {
  float ix = std::floor(x), iy = std::floor(y);
  float fx = x - ix, fy = y - iy;
  // The smoothstep weight has zero slope at both cell edges, which avoids creases between cells.
  float ux = fx * fx * (3.0f - 2.0f * fx), uy = fy * fy * (3.0f - 2.0f * fy);
  auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
  return mix(mix(cpuHash21(ix, iy), cpuHash21(ix + 1, iy), ux),
             mix(cpuHash21(ix, iy + 1), cpuHash21(ix + 1, iy + 1), ux), uy);
}

float cpuFbm2(float x, float y) {
  const float c = std::cos(0.5f), s = std::sin(0.5f);
  float sum = 0.0f, a = 0.5f;
  for (int octave = 0; octave < 5; ++octave) {
    sum += a * cpuValueNoise(x, y);
    // Both rotated coordinates are needed before x and y are overwritten.
    float rx = c * x - s * y, ry = s * x + c * y;
    x = rx * 2.03f + 11.7f;
    y = ry * 2.03f + 11.7f;
    a *= 0.5f;
  }
  // Divides by the sum of the weights, 0.5 + 0.25 + 0.125 + 0.0625 + 0.03125.
  return sum / 0.96875f;
}

float cpuSimplexNoise(float vx, float vy, float vz) {
  const V3 v{vx, vy, vz};
  // Skew to the cell.
  float skew = (vx + vy + vz) / 3.0f;
  V3 i{std::floor(vx + skew), std::floor(vy + skew), std::floor(vz + skew)};
  float unskew = (i.x + i.y + i.z) / 6.0f;
  V3 x0{v.x - i.x + unskew, v.y - i.y + unskew, v.z - i.z + unskew};

  // Corner order.
  V3 g{step(x0.y, x0.x), step(x0.z, x0.y), step(x0.x, x0.z)};
  V3 l{1 - g.x, 1 - g.y, 1 - g.z};
  // i1 steps along the largest component of x0, i2 along the two largest: x0 = (0.3, 0.2, 0.1)
  // gives (1, 0, 0) and (1, 1, 0).
  V3 i1{std::min(g.x, l.z), std::min(g.y, l.x), std::min(g.z, l.y)};
  V3 i2{std::max(g.x, l.z), std::max(g.y, l.x), std::max(g.z, l.y)};
  const float c6 = 1.0f / 6.0f, c3 = 1.0f / 3.0f;
  V3 x1{x0.x - i1.x + c6, x0.y - i1.y + c6, x0.z - i1.z + c6};
  V3 x2{x0.x - i2.x + c3, x0.y - i2.y + c3, x0.z - i2.z + c3};
  // The last corner is (1, 1, 1), so the offset is -1 + 3/6.
  V3 x3{x0.x - 0.5f, x0.y - 0.5f, x0.z - 0.5f};
  V3 corners[4] = {x0, x1, x2, x3};

  // Permutation of the four corners.
  i = {mod289(i.x), mod289(i.y), mod289(i.z)};
  const float cz[4] = {0, i1.z, i2.z, 1}, cy[4] = {0, i1.y, i2.y, 1}, cx[4] = {0, i1.x, i2.x, 1};
  float p[4];
  for (int k = 0; k < 4; ++k) p[k] = permute(permute(permute(i.z + cz[k]) + i.y + cy[k]) + i.x + cx[k]);

  // Gradients on the 7 x 7 grid, one corner at a time.
  const float n = 0.142857142857f;
  const float nsx = n * 2.0f, nsy = n * 0.5f - 1.0f, nsz = n;
  float result = 0.0f;
  for (int k = 0; k < 4; ++k) {
    // Takes p modulo 49, then splits it into column and row: p = 100 gives j = 2, gx = 0, gy = 2.
    float j = p[k] - 49.0f * std::floor(p[k] * nsz * nsz);
    float gx = std::floor(j * nsz);
    float gy = std::floor(j - 7.0f * gx);
    float x = gx * nsx + nsy;
    float y = gy * nsx + nsy;
    float h = 1.0f - std::fabs(x) - std::fabs(y);
    // -1 when h is zero or negative, else 0; it folds points outside the diamond |x| + |y| < 1
    // onto the lower half of an octahedron.
    float sh = -step(h, 0.0f);
    // a = b + s * sh with s = floor(b) * 2 + 1, for the x and the y of this corner.
    float ax = x + (std::floor(x) * 2.0f + 1.0f) * sh;
    float ay = y + (std::floor(y) * 2.0f + 1.0f) * sh;
    V3 grad{ax, ay, h};
    float norm = taylorInvSqrt(dot3(grad, grad));
    grad = {grad.x * norm, grad.y * norm, grad.z * norm};
    // A corner's influence ends at squared distance 0.6; the fourth power makes it fade out
    // smoothly.
    float m = std::max(0.6f - dot3(corners[k], corners[k]), 0.0f);
    m = m * m;
    result += m * m * dot3(grad, corners[k]);
  }
  return 42.0f * result;
}

float cpuFbm3(float x, float y, float z) {
  float sum = 0.0f, a = 0.5f;
  for (int octave = 0; octave < 4; ++octave) {
    sum += a * cpuSimplexNoise(x, y, z);
    x = x * 2.02f + 5.1f;
    y = y * 2.02f + 1.7f;
    z = z * 2.02f + 9.3f;
    a *= 0.5f;
  }
  // The weights sum to 0.9375; a zero sum maps to 0.5.
  return 0.5f + 0.5f * sum / 0.9375f;
}

}  // namespace glsltest
