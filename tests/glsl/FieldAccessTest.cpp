// Access to the fields and memories the framework binds on fixed texture
// units, and the physics helpers built on them.
#include <iterator>

#include "tests/glsl/LibraryProbe.h"

namespace glsltest {
namespace {

class FieldAccessTest : public LibraryProbeTest {
 protected:
  // A 4 x 4 texture whose texel (x, y) holds (x, y, x + 4y, 1) / 16.
  GLuint makeIndexTexture() {
    std::vector<float> texels;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x)
        texels.insert(texels.end(), {x / 16.0f, y / 16.0f, (x + 4 * y) / 16.0f, 1.0f / 16.0f});
    }
    return makeTexture(4, 4, texels);
  }
};

TEST_F(FieldAccessTest, EachAccessorReadsItsOwnSamplerOnItsUnit) {
  struct Source {
    const char* sampler;
    int unit;
    Rgba value;
  };
  const Source sources[] = {
      {"inputTexture", kInputUnit, {0.01f, 0.02f, 0.03f, 0.04f}},
      {"maskField", kMaskFieldUnit, {0.11f, 0.12f, 0.13f, 0.14f}},
      {"motionField", kMotionFieldUnit, {0.31f, 0.32f, 0.33f, 0.34f}},
      {"preTex", kPreUnit, {0.41f, 0.42f, 0.43f, 0.44f}},
      {"physField", kPhysFieldUnit, {0.51f, -0.52f, 0.53f, -0.54f}},
      {"stateTex", kStateUnit, {0.81f, 0.82f, 0.83f, 0.84f}},
      {"echoTex0", kEchoUnit0 + 0, {0.91f, 0.92f, 0.93f, 0.94f}},
      {"echoTex1", kEchoUnit0 + 1, {0.61f, 0.62f, 0.63f, 0.64f}},
      {"echoTex2", kEchoUnit0 + 2, {0.71f, 0.72f, 0.73f, 0.74f}},
      {"echoTex3", kEchoUnit0 + 3, {0.21f, 0.22f, 0.23f, 0.24f}},
  };
  for (const Source& s : sources) bindTexture(s.sampler, s.unit, makeUniformTexture(2, 2, s.value));

  // One accessor per target pixel, all samplers bound at once, so an accessor
  // reading the wrong sampler gets another field's value.
  struct Reading {
    const char* expression;
    Rgba expected;
  };
  const Reading readings[] = {
      {"srcPM(uv)", sources[0].value},      {"field(uv)", sources[1].value},
      {"motionAt(uv)", sources[2].value},   {"vec4(bodyVel(uv), inertiaD(uv))", sources[4].value},
      {"stateAt(uv)", sources[5].value},    {"stateCell(uv)", sources[5].value},
      {"preAt(uv)", sources[3].value},      {"preCell(uv)", sources[3].value},
      {"echoAt(0, uv)", sources[6].value},  {"echoAt(1, uv)", sources[7].value},
      {"echoAt(2, uv)", sources[8].value},  {"echoAt(3, uv)", sources[9].value},
      {"echoAt(4, uv)", sources[9].value},  // past the last slot: the oldest
      {"echoAt(-1, uv)", sources[9].value},
  };
  std::string body = "int k = int(gl_FragCoord.x);\n    fragColor = vec4(-1.0);\n";
  for (size_t k = 0; k < std::size(readings); ++k) {
    body += "    if (k == " + std::to_string(k) + ") fragColor = " + readings[k].expression + ";\n";
  }
  ASSERT_TRUE(buildProbe(body));
  const std::vector<Rgba> texels = draw(static_cast<int>(std::size(readings)), 1);
  ASSERT_EQ(texels.size(), std::size(readings));
  for (size_t k = 0; k < std::size(readings); ++k) {
    EXPECT_TRUE(nearRgba(texels[k], readings[k].expected, 1e-6f)) << readings[k].expression;
  }
}

TEST_F(FieldAccessTest, CellReadsFetchTheTexelContainingThePointUnfiltered) {
  ASSERT_TRUE(buildProbe("fragColor = vec4(stateCell(probeP).rgb, preCell(probeP).b);", "uniform vec2 probeP;\n"));
  bindTexture("stateTex", kStateUnit, makeIndexTexture());
  bindTexture("preTex", kPreUnit, makeIndexTexture());
  struct Case {
    float px, py;
    int x, y;  // the texel expected
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0, 0},    {1.0f, 1.0f, 3, 3},    // the far corner is the last texel, not one beyond
      {0.3f, 0.6f, 1, 2},    {0.26f, 0.24f, 1, 0},  // near texel borders: no blending with the neighbours
      {0.999f, 0.25f, 3, 1}, {-2.0f, 5.0f, 0, 3},   // outside the picture: clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("p = (" + std::to_string(c.px) + ", " + std::to_string(c.py) + ")");
    setVec2("probeP", c.px, c.py);
    const float index = (c.x + 4 * c.y) / 16.0f;
    EXPECT_TRUE(nearRgba(drawOne(), {c.x / 16.0f, c.y / 16.0f, index, index}, 1e-6f));
  }
}

TEST_F(FieldAccessTest, FieldGradMeasuresEachChannelInUvUnits) {
  // 16 x 4 field with channels linear in the texel position: r rises with y,
  // b with x, g with both, a is flat. Linear filtering reproduces the ramps
  // exactly, so the central differences are the slopes.
  std::vector<float> texels;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 16; ++x) texels.insert(texels.end(), {0.1f * y, 0.02f * x + 0.03f * y, 0.05f * x, 0.5f});
  }
  bindTexture("maskField", kMaskFieldUnit, makeTexture(16, 4, texels));
  setVec2("fieldTexel", 1.0f / 16.0f, 1.0f / 4.0f);
  setVec2("probeP", 0.5f, 0.5f);

  ASSERT_TRUE(buildProbe("fragColor = vec4(fieldGrad(probeP, 0), fieldGrad(probeP, 2));", "uniform vec2 probeP;\n"));
  // r: 0.1 per texel over 4 texels per uv; b: 0.05 per texel over 16.
  EXPECT_TRUE(nearRgba(drawOne(), {0.0f, 0.4f, 0.8f, 0.0f}, 1e-5f)) << "mask and wide channels";

  ASSERT_TRUE(buildProbe("fragColor = vec4(fieldGrad(probeP, 1), fieldGrad(probeP, 3));", "uniform vec2 probeP;\n"));
  EXPECT_TRUE(nearRgba(drawOne(), {0.32f, 0.12f, 0.0f, 0.0f}, 1e-5f)) << "soft and luma channels";
}

TEST_F(FieldAccessTest, PhysicsInAspectSpace) {
  ASSERT_TRUE(buildProbe("fragColor = vec4(bodyVelP(uv), inertiaP(uv));"));
  bindTexture("physField", kPhysFieldUnit, makeUniformTexture(1, 1, {0.1f, -0.2f, 0.03f, -0.04f}));
  setVec2("resolution", 200.0f, 100.0f);  // aspect 2
  struct Case {
    float inertia;
    Rgba expected;
  };
  // Velocity is scaled by 1.6 and x by the aspect; the spring offset by the aspect and "Inertia".
  const Case cases[] = {
      {0.0f, {0.32f, -0.32f, 0.0f, 0.0f}},
      {1.0f, {0.32f, -0.32f, 0.06f, -0.04f}},
      {2.0f, {0.32f, -0.32f, 0.12f, -0.08f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Inertia " + std::to_string(c.inertia));
    setFloat("Inertia", c.inertia);
    EXPECT_TRUE(nearRgba(drawOne(), c.expected, 1e-6f));
  }
}

}  // namespace
}  // namespace glsltest
