// Hashes and noise against the same arithmetic done on the CPU: effects rely
// on them being deterministic, so a transcription slip (a wrong swizzle or
// constant) must show up even though the result would still look random.
#include <algorithm>
#include <cmath>

#include "tests/glsl/CpuNoise.h"
#include "tests/glsl/LibraryProbe.h"

namespace glsltest {
namespace {

class HashNoiseTest : public LibraryProbeTest {
 protected:
  struct Point {
    float x, y, z;
  };
  // Cell indices as effects use them, fractions, negatives and large values.
  static constexpr Point kPoints[] = {
      {0, 0, 0},
      {1, 0, 0.5f},
      {0, 1, -0.5f},
      {3, 7, 2},
      {-2, 5, -3.25f},
      {17.5f, -4.25f, 0.1f},
      {123, 456, 7.75f},
      {0.37f, 0.91f, 0.5f},
      {-1000.5f, 2048, 33},
      {5.5f, 2.25f, -11.5f},
  };

  Rgba at(const Point& p) {
    setVec3("probeIn", p.x, p.y, p.z);
    return drawOne();
  }
};

constexpr HashNoiseTest::Point HashNoiseTest::kPoints[];

// The products inside the hashes reach about 3e4, where one float step is
// 1/256, and the GPU may fuse multiply-adds the CPU rounds separately: allow a
// few steps. A wrong constant or swizzle is off by far more. Hashes end in
// fract(), so a difference right at a wrap is measured around the circle.
constexpr float kHashTolerance = 0.02f;

::testing::AssertionResult nearOnCircle(float gpu, float cpu, float tolerance) {
  float d = std::fabs(gpu - cpu);
  d = std::min(d, 1.0f - d);
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "GPU " << gpu << " vs CPU " << cpu;
}

std::string pointText(float x, float y, float z) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
}

const char* const kProbeInput = "uniform vec3 probeIn;\n";

TEST_F(HashNoiseTest, HashesMatchTheCpuArithmetic) {
  ASSERT_TRUE(buildProbe("fragColor = vec4(hash11(probeIn.x), hash21(probeIn.xy), hash22(probeIn.xy));", kProbeInput));
  for (const Point& p : kPoints) {
    SCOPED_TRACE(pointText(p.x, p.y, p.z));
    const Rgba gpu = at(p);
    const auto h22 = cpuHash22(p.x, p.y);
    EXPECT_TRUE(nearOnCircle(gpu[0], cpuHash11(p.x), kHashTolerance)) << "hash11";
    EXPECT_TRUE(nearOnCircle(gpu[1], cpuHash21(p.x, p.y), kHashTolerance)) << "hash21";
    EXPECT_TRUE(nearOnCircle(gpu[2], h22[0], kHashTolerance)) << "hash22.x";
    EXPECT_TRUE(nearOnCircle(gpu[3], h22[1], kHashTolerance)) << "hash22.y";
  }

  ASSERT_TRUE(buildProbe("fragColor = vec4(hash32(probeIn.xy), 0.0);", kProbeInput));
  for (const Point& p : kPoints) {
    SCOPED_TRACE(pointText(p.x, p.y, p.z));
    const Rgba gpu = at(p);
    const auto h32 = cpuHash32(p.x, p.y);
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(nearOnCircle(gpu[c], h32[c], kHashTolerance)) << "hash32 component " << c;
  }
}

TEST_F(HashNoiseTest, HashesStayInZeroToOne) {
  // Many inputs at once: one per texel of a 64 x 64 target.
  ASSERT_TRUE(buildProbe(R"(
    vec2 p = floor(uv * 64.0) * vec2(13.7, -5.3) + vec2(-300.0, 41.0);
    fragColor = vec4(hash11(p.x * p.y), hash21(p), hash22(p).y, hash32(p).z);)"));
  const std::vector<Rgba> texels = draw(64, 64);
  ASSERT_EQ(texels.size(), 64u * 64u);
  for (const Rgba& t : texels) {
    for (float v : t) {
      ASSERT_GE(v, 0.0f);
      ASSERT_LT(v, 1.0f);
    }
  }
}

TEST_F(HashNoiseTest, NoiseMatchesTheCpuArithmetic) {
  ASSERT_TRUE(buildProbe("fragColor = vec4(vnoise(probeIn.xy), fbm2(probeIn.xy), snoise(probeIn), fbm3(probeIn));",
                         kProbeInput));
  bool simplexVaries = false;
  for (const Point& p : kPoints) {
    SCOPED_TRACE(pointText(p.x, p.y, p.z));
    const Rgba gpu = at(p);
    const float simplex = cpuSimplexNoise(p.x, p.y, p.z);
    EXPECT_NEAR(gpu[0], cpuValueNoise(p.x, p.y), kHashTolerance) << "vnoise";
    EXPECT_NEAR(gpu[1], cpuFbm2(p.x, p.y), kHashTolerance) << "fbm2";
    EXPECT_NEAR(gpu[2], simplex, 2e-3f) << "snoise";
    EXPECT_NEAR(gpu[3], cpuFbm3(p.x, p.y, p.z), 3e-3f) << "fbm3";
    simplexVaries = simplexVaries || std::fabs(simplex) > 0.05f;
  }
  EXPECT_TRUE(simplexVaries) << "the sample points say nothing about snoise";
}

TEST_F(HashNoiseTest, NoiseRanges) {
  ASSERT_TRUE(buildProbe(R"(
    vec3 p = vec3(uv * 23.0 - 7.0, uv.x * uv.y * 5.0);
    fragColor = vec4(vnoise(p.xy), fbm2(p.xy), snoise(p), fbm3(p));)"));
  float lowest[4] = {1e9f, 1e9f, 1e9f, 1e9f}, highest[4] = {-1e9f, -1e9f, -1e9f, -1e9f};
  for (const Rgba& t : draw(64, 64)) {
    for (int c = 0; c < 4; ++c) {
      lowest[c] = std::min(lowest[c], t[c]);
      highest[c] = std::max(highest[c], t[c]);
    }
  }
  // Value noise and fbm2 are 0..1 by construction; the simplex sums are "about" their ranges.
  EXPECT_GE(lowest[0], 0.0f);
  EXPECT_LE(highest[0], 1.0f);
  EXPECT_GE(lowest[1], 0.0f);
  EXPECT_LE(highest[1], 1.0f);
  EXPECT_GE(lowest[2], -1.05f);
  EXPECT_LE(highest[2], 1.05f);
  EXPECT_GE(lowest[3], -0.05f);
  EXPECT_LE(highest[3], 1.05f);
  // And they do spread over their range rather than sit at one value.
  for (int c = 0; c < 4; ++c) EXPECT_GT(highest[c] - lowest[c], 0.4f) << "channel " << c;
}

}  // namespace
}  // namespace glsltest
