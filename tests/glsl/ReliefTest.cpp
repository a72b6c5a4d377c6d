// The relief looks: vol3D, the outline tube and the 2D-to-3D conversion, run
// over small synthetic mask fields.
#include <cmath>
#include <functional>

#include "tests/glsl/LibraryProbe.h"

namespace glsltest {
namespace {

constexpr int kFieldWidth = 16;
constexpr int kFieldHeight = 4;

// Figure shapes for a 16 x 4 field, constant along y.
Rgba emptyField(int) { return {0, 0, 0, 0}; }
Rgba solidField(int) { return {1, 1, 1, 0.5f}; }
// Mask, soft and wide rise from 0 at texel 8 to 1 at texel 12; the luma varies
// everywhere, so every term of the relief has something to work on.
Rgba rampField(int x) {
  const float m = std::fmin(std::fmax((x - 8) / 4.0f, 0.0f), 1.0f);
  return {m, m, m, 0.3f + 0.02f * x};
}

float texelCentre(int x) { return (x + 0.5f) / kFieldWidth; }

class ReliefTest : public LibraryProbeTest {
 protected:
  void bindField(int width, int height, const std::function<Rgba(int, int)>& shape) {
    std::vector<float> texels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgba t = shape(x, y);
        texels.insert(texels.end(), t.begin(), t.end());
      }
    }
    bindTexture("maskField", kMaskFieldUnit, makeTexture(width, height, texels));
    setVec2("fieldTexel", 1.0f / width, 1.0f / height);
  }
  void bindField(Rgba (*shape)(int)) {
    bindField(kFieldWidth, kFieldHeight, [shape](int x, int) { return shape(x); });
  }
  // Inputs the relief must not depend on when it is switched off.
  void bindBusyPhysicsAndInput() {
    bindTexture("physField", kPhysFieldUnit, makeUniformTexture(1, 1, {0.4f, -0.3f, 0.01f, 0.02f}));
    bindTexture("inputTexture", kInputUnit, makeUniformTexture(1, 1, {0.2f, 0.4f, 0.6f, 1.0f}));
  }
};

TEST_F(ReliefTest, Vol3DLeavesColourAloneWhereItHasNothingToShade) {
  ASSERT_TRUE(buildProbe("fragColor = vec4(vol3D(vec3(0.3, 0.6, 0.9), vec2(probeX, 0.5), probeAmt), 0.0);",
                         "uniform float probeX;\nuniform float probeAmt;\n"));
  struct Case {
    const char* name;
    Rgba (*field)(int);
    int texel;
    float amount;
    float tolerance;
  };
  const Case cases[] = {
      {"amount 0.001 on the figure's slope", rampField, 11, 0.001f, 0.0f},
      {"amount 0", rampField, 11, 0.0f, 0.0f},
      {"negative amount", rampField, 11, -1.0f, 0.0f},
      // The neighbours two texels away are on the figure, so the surface is
      // tilted here; only the coverage at the point itself keeps it unlit.
      {"just outside the figure", rampField, 7, 1.0f, 0.0f},
      {"no figure at all", emptyField, 5, 1.0f, 0.0f},
      // Normalised so that a flat surface keeps its look.
      {"flat, fully covered", solidField, 8, 1.0f, 1e-5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bindField(c.field);
    setFloat("probeX", texelCentre(c.texel));
    setFloat("probeAmt", c.amount);
    EXPECT_TRUE(nearRgba(drawOne(), {0.3f, 0.6f, 0.9f, 0.0f}, c.tolerance));
  }
}

TEST_F(ReliefTest, Vol3DShadesTheFigureAndVol3DPMKeepsCoverage) {
  ASSERT_TRUE(buildProbe(R"(
    vec2 p = vec2(probeX, 0.5);
    vec3 straight = vol3D(vec3(0.3, 0.6, 0.9), p, 1.0);
    vec4 pm = vol3DPM(vec4(0.15, 0.3, 0.45, 0.5), p, 1.0);
    fragColor = probeWhich == 0 ? vec4(straight, 0.0) : pm;)",
                         "uniform float probeX;\nuniform int probeWhich;\n"));
  bindField(rampField);
  setFloat("probeX", texelCentre(10));

  setInt("probeWhich", 0);
  const Rgba straight = drawOne();
  const float change = std::fabs(straight[0] - 0.3f) + std::fabs(straight[1] - 0.6f) + std::fabs(straight[2] - 0.9f);
  EXPECT_GT(change, 0.05f) << "the slope of the figure should be lit: " << rgbaText(straight);

  // The premultiplied form is the straight one times the unchanged coverage.
  setInt("probeWhich", 1);
  EXPECT_TRUE(nearRgba(drawOne(), {straight[0] * 0.5f, straight[1] * 0.5f, straight[2] * 0.5f, 0.5f}, 1e-6f));
}

TEST_F(ReliefTest, SlopesFacingTheLightAreBrighter) {
  // The key light comes from the upper left. A figure whose height rises to
  // the right has its slope facing left, into the light; mirrored, the same
  // slope faces away. Both looks, both axes.
  ASSERT_TRUE(buildProbe(R"(
    vec3 grey = vec3(0.5);
    vec3 shaded = probeWhich == 0 ? vol3D(grey, vec2(0.5), 1.0) : make3DPM(vec4(grey, 1.0), vec2(0.5), 0.9, 0.0, 0.0).rgb;
    fragColor = vec4(luma(shaded));)",
                         "uniform int probeWhich;\n"));
  bindBusyPhysicsAndInput();
  // Height along one axis, mirrored or not; equal at the probe point. A gentle
  // slope: on steep ones the back light from the right takes over.
  auto ramp = [](int t) { return 0.25f + t / 32.0f; };
  struct Slope {
    const char* name;
    std::function<float(int, int)> height;
  };
  const Slope facing[] = {{"rising to the right", [&](int x, int) { return ramp(x); }},
                          {"rising downwards", [&](int, int y) { return ramp(15 - y); }}};
  const Slope away[] = {{"rising to the left", [&](int x, int) { return ramp(15 - x); }},
                        {"rising upwards", [&](int, int y) { return ramp(y); }}};
  for (int which = 0; which < 2; ++which) {
    for (int axis = 0; axis < 2; ++axis) {
      SCOPED_TRACE(std::string(which == 0 ? "vol3D, " : "make3DPM, ") + facing[axis].name + " vs " + away[axis].name);
      setInt("probeWhich", which);
      auto brightness = [&](const Slope& slope) {
        bindField(16, 16, [&slope](int x, int y) {
          const float m = slope.height(x, y);
          return Rgba{m, m, m, 0.5f};
        });
        return drawOne()[0];
      };
      const float lit = brightness(facing[axis]);
      const float unlit = brightness(away[axis]);
      EXPECT_GT(lit, unlit + 0.02f) << "facing " << lit << ", away " << unlit;
    }
  }
}

TEST_F(ReliefTest, RimTube3FollowsTheWideMaskContour) {
  ASSERT_TRUE(buildProbe(
      "fragColor = rimTube3(vec2(0.5), probeWidth, vec3(0.2, 0.1, 0.0), vec3(0.9, 0.5, 0.1), vec3(1.0), 0.5, 0.0, "
      "probeLumpy);",
      "uniform float probeWidth;\nuniform float probeLumpy;\n"));
  // On a flat level of the wide mask the tube's normal faces the viewer, so
  // its colour is the lit middle of the tube.
  const float lz = 0.7f / std::sqrt(0.4f * 0.4f + 0.6f * 0.6f + 0.7f * 0.7f);
  const float sp = std::pow(lz, 20.0f + 60.0f * 0.5f);
  const float shade = 0.45f + 0.7f * lz;
  const Rgba flatTube = {(0.2f + (0.9f - 0.2f) * lz) * shade + sp * 0.9f,
                         (0.1f + (0.5f - 0.1f) * lz) * shade + sp * 0.9f, (0.1f * lz) * shade + sp * 0.9f, 1.0f};
  struct Case {
    const char* name;
    float wide;  // value of the wide mask everywhere
    float width;
    float lumpy;
    Rgba expected;
    float tolerance;
  };
  const Case cases[] = {
      {"width 0.001 draws nothing", 0.5f, 0.001f, 0.0f, {0, 0, 0, 0}, 0.0f},
      {"width 0 draws nothing", 0.5f, 0.0f, 1.0f, {0, 0, 0, 0}, 0.0f},
      {"negative width draws nothing", 0.5f, -1.0f, 0.0f, {0, 0, 0, 0}, 0.0f},
      {"thinnest tube on its centre line", 0.5f, 0.002f, 0.0f, flatTube, 1e-5f},
      {"full width on its centre line", 0.5f, 1.0f, 0.0f, flatTube, 1e-5f},
      // Half width 0.05 + 0.14 * width: 95% of it out, the profile has
      // smoothstep(0, 0.15, 0.05) coverage left.
      {"near the rim of a full-width tube",
       0.5f + 0.95f * 0.19f,
       1.0f,
       0.0f,
       {flatTube[0] * 0.259259f, flatTube[1] * 0.259259f, flatTube[2] * 0.259259f, 0.259259f},
       1e-4f},
      {"near the rim of a half-width tube",
       0.5f + 0.95f * 0.12f,
       0.5f,
       0.0f,
       {flatTube[0] * 0.259259f, flatTube[1] * 0.259259f, flatTube[2] * 0.259259f, 0.259259f},
       1e-4f},
      {"far from the contour", 0.0f, 1.0f, 1.0f, {0, 0, 0, 0}, 0.0f},
      {"inside the body, far from the contour", 1.0f, 0.3f, 0.0f, {0, 0, 0, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bindField(4, 4, [&c](int, int) { return Rgba{1.0f, 1.0f, c.wide, 0.5f}; });
    setFloat("probeWidth", c.width);
    setFloat("probeLumpy", c.lumpy);
    EXPECT_TRUE(nearRgba(drawOne(), c.expected, c.tolerance));
  }
}

const char* const kMake3DProbe = "fragColor = make3DPM(probeFx, probeUV, probeLook.x, probeLook.y, probeLook.z);";
const char* const kMake3DGlobals = "uniform vec4 probeFx;\nuniform vec2 probeUV;\nuniform vec3 probeLook;\n";

TEST_F(ReliefTest, Make3DPMWithEverythingOffReturnsTheEffectsColour) {
  ASSERT_TRUE(buildProbe(kMake3DProbe, kMake3DGlobals));
  bindField(rampField);
  bindBusyPhysicsAndInput();
  setVec3("probeLook", 0.0f, 0.0f, 0.0f);
  const Rgba colours[] = {{0.3f, 0.2f, 0.1f, 0.5f}, {0.02f, 0.5f, 0.9f, 1.0f}, {0.0f, 0.0f, 0.001f, 0.001f}};
  for (int texel : {3, 7, 9, 11, 14}) {
    for (const Rgba& fx : colours) {
      SCOPED_TRACE("texel " + std::to_string(texel) + ", fx " + rgbaText(fx));
      setVec2("probeUV", texelCentre(texel), 0.5f);
      setVec4("probeFx", fx);
      EXPECT_TRUE(nearRgba(drawOne(), fx, 1e-6f));
    }
  }
}

TEST_F(ReliefTest, Make3DPMLeavesEmptyBackgroundEmpty) {
  ASSERT_TRUE(buildProbe(kMake3DProbe, kMake3DGlobals));
  bindField(emptyField);
  bindBusyPhysicsAndInput();
  // The framework's full look: "Studio_3D" 1 gives relief 0.9, edge 0.6, shadow 0.7.
  setVec3("probeLook", 0.9f, 0.6f, 0.7f);
  setVec4("probeFx", {0, 0, 0, 0});
  setVec2("probeUV", 0.5f, 0.5f);
  EXPECT_TRUE(nearRgba(drawOne(), {0, 0, 0, 0}, 0.0f));
}

TEST_F(ReliefTest, Make3DPMLightsTheFigureWithoutChangingItsCoverage) {
  ASSERT_TRUE(buildProbe(kMake3DProbe, kMake3DGlobals));
  bindField(rampField);
  bindBusyPhysicsAndInput();
  setVec3("probeLook", 0.9f, 0.0f, 0.0f);
  setVec4("probeFx", {0.3f, 0.2f, 0.1f, 1.0f});
  setVec2("probeUV", texelCentre(10), 0.5f);
  const Rgba lit = drawOne();
  EXPECT_FLOAT_EQ(lit[3], 1.0f);
  const float change = std::fabs(lit[0] - 0.3f) + std::fabs(lit[1] - 0.2f) + std::fabs(lit[2] - 0.1f);
  EXPECT_GT(change, 0.05f) << rgbaText(lit);
}

TEST_F(ReliefTest, Make3DPMShadowIsCappedAndFillsOnlyUncoveredParts) {
  ASSERT_TRUE(buildProbe(kMake3DProbe, kMake3DGlobals));
  bindField(solidField);  // wide mask 1 everywhere: both shadow taps at full strength (0.55 + 0.35)
  bindBusyPhysicsAndInput();
  setVec2("probeUV", 0.5f, 0.5f);
  struct Case {
    const char* name;
    Rgba fx;
    float shadow;
    Rgba expected;
  };
  const Case cases[] = {
      {"half shadow on empty background", {0, 0, 0, 0}, 0.5f, {0, 0, 0, 0.45f}},
      {"full shadow is capped at 0.9", {0, 0, 0, 0}, 1.0f, {0, 0, 0, 0.9f}},
      {"more than full is still 0.9", {0, 0, 0, 0}, 2.0f, {0, 0, 0, 0.9f}},
      // The shadow's own opacity is scaled by the uncovered part, then put under the picture.
      {"under a half-covered picture", {0.2f, 0.2f, 0.2f, 0.5f}, 1.0f, {0.2f, 0.2f, 0.2f, 0.5f + 0.9f * 0.5f * 0.5f}},
      {"under an opaque picture", {0.2f, 0.3f, 0.4f, 1.0f}, 1.0f, {0.2f, 0.3f, 0.4f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setVec3("probeLook", 0.0f, 0.0f, c.shadow);
    setVec4("probeFx", c.fx);
    EXPECT_TRUE(nearRgba(drawOne(), c.expected, 1e-6f));
  }
}

TEST_F(ReliefTest, Make3DPMDropShadowFallsToTheLowerRight) {
  ASSERT_TRUE(buildProbe(kMake3DProbe, kMake3DGlobals));
  bindBusyPhysicsAndInput();
  setVec3("probeLook", 0.0f, 0.0f, 1.0f);
  setVec4("probeFx", {0, 0, 0, 0});
  struct Case {
    const char* name;
    bool (*inside)(int x, int y);  // the figure on a 32 x 32 field
    float u, v;
    bool shadowed;
  };
  const Case cases[] = {
      {"right of a figure on the left", [](int x, int) { return x < 16; }, 0.51f, 0.5f, true},
      {"left of a figure on the right", [](int x, int) { return x >= 16; }, 0.49f, 0.5f, false},
      {"below a figure at the top", [](int, int y) { return y >= 16; }, 0.5f, 0.48f, true},
      {"above a figure at the bottom", [](int, int y) { return y < 16; }, 0.5f, 0.52f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bindField(32, 32, [&c](int x, int y) {
      const float m = c.inside(x, y) ? 1.0f : 0.0f;
      return Rgba{m, m, m, 0.5f};
    });
    setVec2("probeUV", c.u, c.v);
    const Rgba result = drawOne();
    EXPECT_TRUE(nearRgba(result, {0, 0, 0, result[3]}, 0.0f)) << "a shadow is black";
    if (c.shadowed) {
      EXPECT_GT(result[3], 0.4f);
    } else {
      EXPECT_EQ(result[3], 0.0f);
    }
  }
}

TEST_F(ReliefTest, Make3DPMDrawsAnEdgeTubeInTheInputsColourWhereTheEffectIsEmpty) {
  ASSERT_TRUE(buildProbe(kMake3DProbe, kMake3DGlobals));
  // The wide mask at the tube's centre level (0.5 + 0.35 * 0.2) everywhere.
  bindField(4, 4, [](int, int) { return Rgba{1.0f, 1.0f, 0.57f, 0.5f}; });
  bindBusyPhysicsAndInput();  // input colour (0.2, 0.4, 0.6)
  setVec4("probeFx", {0, 0, 0, 0});
  setVec2("probeUV", 0.5f, 0.5f);

  setVec3("probeLook", 0.0f, 0.0f, 0.0f);
  EXPECT_TRUE(nearRgba(drawOne(), {0, 0, 0, 0}, 0.0f)) << "no edge without an edge amount";

  setVec3("probeLook", 0.0f, 0.6f, 0.0f);
  const Rgba tube = drawOne();
  EXPECT_FLOAT_EQ(tube[3], 1.0f);
  EXPECT_GT(tube[2], tube[0]) << "tinted by the blue input: " << rgbaText(tube);
}

}  // namespace
}  // namespace glsltest
