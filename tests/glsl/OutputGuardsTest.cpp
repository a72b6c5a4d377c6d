// The premultiplied-output helpers: what an effect's colour becomes before the
// host composites it.
#include <cstring>
#include <limits>

#include "tests/glsl/LibraryProbe.h"

namespace glsltest {
namespace {

class OutputGuardsTest : public LibraryProbeTest {};

// Copies the bytes instead of converting the number, so 1.0f gives 0x3F800000 and a NaN keeps its
// pattern on the way through an int uniform.
int bitsOf(float value) {
  int bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST_F(OutputGuardsTest, SafePMMakesValidPremultipliedColourOrTransparency) {
  // A non-finite component is planted from its bits inside the shader, so no
  // compiler or uniform path can fold it away before safePM sees it.
  ASSERT_TRUE(buildProbe(R"(
    vec4 v = probeValue;
    if (probeChannel >= 0) v[probeChannel] = intBitsToFloat(probeBits);
    fragColor = safePM(v);)",
                         "uniform vec4 probeValue;\nuniform int probeChannel;\nuniform int probeBits;\n"));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // channel picks the component that planted replaces; -1 leaves value as it is.
  struct Case {
    const char* name;
    Rgba value;
    int channel;
    float planted;
    Rgba expected;
  };
  // One non-finite component, alpha included, must turn the whole result to zero. Finite input is
  // clamped to 0..1 and then colour is held to alpha: (2.0, 0.5, 0.1, 0.4) becomes (1, 0.5, 0.1,
  // 0.4) and then (0.4, 0.4, 0.1, 0.4). The 1e30 case shows that size alone does not count as
  // non-finite.
  const Case cases[] = {
      {"NaN in red", {0.2f, 0.2f, 0.2f, 0.5f}, 0, nan, {0, 0, 0, 0}},
      {"NaN in green", {0.2f, 0.2f, 0.2f, 0.5f}, 1, nan, {0, 0, 0, 0}},
      {"NaN in blue", {0.2f, 0.2f, 0.2f, 0.5f}, 2, nan, {0, 0, 0, 0}},
      {"NaN in alpha", {0.2f, 0.2f, 0.2f, 0.5f}, 3, nan, {0, 0, 0, 0}},
      {"+inf in red", {0.2f, 0.2f, 0.2f, 0.5f}, 0, inf, {0, 0, 0, 0}},
      {"-inf in alpha", {0.2f, 0.2f, 0.2f, 0.5f}, 3, -inf, {0, 0, 0, 0}},
      {"colour above alpha is limited to alpha", {2.0f, 0.5f, 0.1f, 0.4f}, -1, 0, {0.4f, 0.4f, 0.1f, 0.4f}},
      {"out of range clamps first", {-1.0f, 0.2f, 0.3f, 2.0f}, -1, 0, {0.0f, 0.2f, 0.3f, 1.0f}},
      {"huge but finite", {1e30f, 0.0f, 0.0f, 1.0f}, -1, 0, {1.0f, 0.0f, 0.0f, 1.0f}},
      {"valid colour passes unchanged", {0.1f, 0.2f, 0.3f, 0.5f}, -1, 0, {0.1f, 0.2f, 0.3f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three are set for each case, because recorded uniforms carry over and an earlier channel
    // would otherwise plant its bits again.
    setVec4("probeValue", c.value);
    setInt("probeChannel", c.channel);
    setInt("probeBits", bitsOf(c.planted));
    EXPECT_TRUE(nearRgba(drawOne(), c.expected, 1e-7f));
  }
}

TEST_F(OutputGuardsTest, OutPMPremultipliesClampedColourByClampedCoverage) {
  ASSERT_TRUE(buildProbe("fragColor = outPM(probeColour.rgb, probeColour.a);", "uniform vec4 probeColour;\n"));
  struct Case {
    const char* name;
    Rgba colourAndCoverage;
    Rgba expected;
  };
  // Both inputs are clamped before they are multiplied: 2.0 becomes 1 and times 0.5 gives 0.5,
  // while coverage 2.0 counts as 1 and leaves the colour as it was. Negative coverage counts as 0,
  // which clears colour as well as alpha.
  const Case cases[] = {
      {"colour clamped to 0..1", {2.0f, 0.5f, -1.0f, 0.5f}, {0.5f, 0.25f, 0.0f, 0.5f}},
      {"coverage above 1", {0.2f, 0.4f, 0.6f, 2.0f}, {0.2f, 0.4f, 0.6f, 1.0f}},
      {"negative coverage", {1.0f, 1.0f, 1.0f, -0.5f}, {0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setVec4("probeColour", c.colourAndCoverage);
    EXPECT_TRUE(nearRgba(drawOne(), c.expected, 1e-7f));
  }
}

TEST_F(OutputGuardsTest, OverCompositesPremultipliedColour) {
  ASSERT_TRUE(
      buildProbe("fragColor = over(probeTop, probeUnder);", "uniform vec4 probeTop;\nuniform vec4 probeUnder;\n"));
  struct Case {
    const char* name;
    Rgba top;
    Rgba under;
    Rgba expected;
  };
  // Expected values follow top + under * (1 - top alpha), for alpha too. Half cover: blue is 0 + 1
  // * 0.5 = 0.5 and alpha 0.5 + 1 * 0.5 = 1. With top alpha 0 the top colour is simply added, so
  // the glow ends at colour 0.5 over alpha 0.2 and must not be limited here.
  const Case cases[] = {
      {"opaque top hides the under value",
       {0.1f, 0.2f, 0.3f, 1.0f},
       {0.9f, 0.8f, 0.7f, 1.0f},
       {0.1f, 0.2f, 0.3f, 1.0f}},
      {"transparent top shows the under value", {0, 0, 0, 0}, {0.4f, 0.3f, 0.2f, 0.6f}, {0.4f, 0.3f, 0.2f, 0.6f}},
      {"half cover", {0.25f, 0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.25f, 0.0f, 0.5f, 1.0f}},
      {"additive glow keeps the under alpha",
       {0.5f, 0.5f, 0.0f, 0.0f},
       {0.0f, 0.0f, 0.2f, 0.2f},
       {0.5f, 0.5f, 0.2f, 0.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setVec4("probeTop", c.top);
    setVec4("probeUnder", c.under);
    EXPECT_TRUE(nearRgba(drawOne(), c.expected, 1e-7f));
  }
}

// hudOver changes col and alpha in place, so the probe copies them into locals; a uniform cannot
// be written.
TEST_F(OutputGuardsTest, HudOverKeepsStraightColourRightAtSoftEdges) {
  ASSERT_TRUE(buildProbe(R"(
    vec3 col = probeColour.rgb;
    float alpha = probeColour.a;
    hudOver(col, alpha, probeHud);
    fragColor = vec4(col, alpha);)",
                         "uniform vec4 probeColour;\nuniform vec4 probeHud;\n"));
  struct Case {
    const char* name;
    Rgba colourAndAlpha;  // straight colour and coverage
    Rgba hud;             // premultiplied
    Rgba expected;
  };
  // Expected colours are the premultiplied sum divided by the new alpha. Half overlay on
  // transparency: alpha is 0.5 + 0 * 0.5 = 0.5 and red (0.25 + 1 * 0 * 0.5) / 0.5 = 0.5. When the
  // new alpha is 0 there is nothing to divide by, and the colour must come back unchanged.
  const Case cases[] = {
      {"opaque overlay replaces the colour",
       {0.2f, 0.3f, 0.4f, 0.5f},
       {0.9f, 0.1f, 0.0f, 1.0f},
       {0.9f, 0.1f, 0.0f, 1.0f}},
      {"nothing over nothing leaves the colour", {0.2f, 0.3f, 0.4f, 0.0f}, {0, 0, 0, 0}, {0.2f, 0.3f, 0.4f, 0.0f}},
      {"half overlay on an opaque colour",
       {1.0f, 0.0f, 0.0f, 1.0f},
       {0.0f, 0.5f, 0.0f, 0.5f},
       {0.5f, 0.5f, 0.0f, 1.0f}},
      // Over a transparent area the overlay keeps its own straight colour
      // instead of being darkened towards the invisible colour below.
      {"half overlay on transparency", {1.0f, 1.0f, 1.0f, 0.0f}, {0.25f, 0.0f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.0f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setVec4("probeColour", c.colourAndAlpha);
    setVec4("probeHud", c.hud);
    EXPECT_TRUE(nearRgba(drawOne(), c.expected, 1e-6f));
  }
}

}  // namespace
}  // namespace glsltest
