// Palettes, rotation and the aspect-space coordinate helpers.
#include <cmath>

#include "tests/glsl/LibraryProbe.h"

namespace glsltest {
namespace {

class PaletteAndCoordinatesTest : public LibraryProbeTest {};

TEST_F(PaletteAndCoordinatesTest, Grad4HitsEachStopAndClampsOutsideZeroToOne) {
  ASSERT_TRUE(buildProbe(
      "fragColor = vec4(grad4(probeT, vec3(1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0), vec3(0.0, 0.0, 1.0), vec3(1.0)), 1.0);",
      "uniform float probeT;\n"));
  struct Case {
    float t;
    Rgba expected;
  };
  // The stops sit at 0, 1/3, 2/3 and 1, and the odd sixths lie halfway between neighbours: 5/6
  // mixes blue and white evenly into (0.5, 0.5, 1).
  const Case cases[] = {
      {0.0f, {1, 0, 0, 1}},
      {1.0f / 3.0f, {0, 1, 0, 1}},
      {2.0f / 3.0f, {0, 0, 1, 1}},
      {1.0f, {1, 1, 1, 1}},
      {-0.5f, {1, 0, 0, 1}},
      {1.5f, {1, 1, 1, 1}},
      {1.0f / 6.0f, {0.5f, 0.5f, 0, 1}},
      {0.5f, {0, 0.5f, 0.5f, 1}},
      {5.0f / 6.0f, {0.5f, 0.5f, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("t = " + std::to_string(c.t));
    setFloat("probeT", c.t);
    EXPECT_TRUE(nearRgba(drawOne(), c.expected, 1e-5f));
  }
}

TEST_F(PaletteAndCoordinatesTest, HexReadsRedGreenBlueBytes) {
  ASSERT_TRUE(buildProbe("fragColor = vec4(hex(probeHex), 0.0);", "uniform int probeHex;\n"));
  struct Case {
    int value;
    Rgba expected;
  };
  // Each byte is divided by 255, so 0x80 is 128 / 255, about 0.502. The alpha of 0 comes from the
  // probe, not from hex.
  const Case cases[] = {
      {0xFF8000, {1.0f, 128.0f / 255.0f, 0.0f, 0.0f}},
      {0x123456, {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 0.0f}},
      {0x000000, {0, 0, 0, 0}},
      {0xFFFFFF, {1, 1, 1, 0}},
      {0x7F00FF00, {0, 1, 0, 0}},  // bits above the colour are ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("hex " + std::to_string(c.value));
    setInt("probeHex", c.value);
    EXPECT_TRUE(nearRgba(drawOne(), c.expected, 1e-6f));
  }
}

TEST_F(PaletteAndCoordinatesTest, Rot2TurnsCounterClockwise) {
  // One draw checks two things: the rotated vector in xy and, as GLSL indexes matrices by column,
  // the first column in zw.
  ASSERT_TRUE(buildProbe("mat2 m = rot2(probeAngle);\n    fragColor = vec4(m * probeVec, m[0]);",
                         "uniform float probeAngle;\nuniform vec2 probeVec;\n"));
  struct Case {
    float angle;
    float x, y;
  };
  // Turning (1, 2) by pi gives (-1, -2).
  const Case cases[] = {{1.5707963f, 1, 0}, {-1.5707963f, 1, 0}, {3.1415927f, 1, 2}, {0.3f, 0.6f, -0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("angle " + std::to_string(c.angle));
    setFloat("probeAngle", c.angle);
    setVec2("probeVec", c.x, c.y);
    const float cs = std::cos(c.angle), sn = std::sin(c.angle);
    // The first column is (cos, sin): a quarter turn takes +x to +y.
    EXPECT_TRUE(nearRgba(drawOne(), {cs * c.x - sn * c.y, sn * c.x + cs * c.y, cs, sn}, 1e-5f));
  }
}

// The size comes from the recorded resolution, which replaces draw's default, so the target itself
// stays 1 x 1.
TEST_F(PaletteAndCoordinatesTest, AspectSpaceFollowsTheOutputSize) {
  ASSERT_TRUE(buildProbe("fragColor = vec4(ASPECT(), PX(), toP(probeVec).x, toUV(toP(probeVec)).x);",
                         "uniform vec2 probeVec;\n"));
  struct Case {
    float width, height;
    float aspect, pixel;
  };
  // aspect is width / height and pixel 1 / height, with a height of 0 counted as 1: 300 x 0 gives
  // 300 / 1 and 1 / 1.
  const Case cases[] = {
      {200, 100, 2.0f, 0.01f},
      {100, 200, 0.5f, 0.005f},
      {300, 0, 300.0f, 1.0f},  // a zero-height viewport must not divide by zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    setVec2("resolution", c.width, c.height);
    setVec2("probeVec", 0.5f, 0.25f);
    // toP scales x by the aspect, so at 200 x 100 an x of 0.5 becomes 1.0, and toUV must bring it
    // back to 0.5.
    EXPECT_TRUE(nearRgba(drawOne(), {c.aspect, c.pixel, 0.5f * c.aspect, 0.5f}, 1e-5f));
  }
}

}  // namespace
}  // namespace glsltest
