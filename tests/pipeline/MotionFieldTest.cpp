// The motion field and the motion-reveal history, run as short frame
// sequences on real GL.
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pipeline/MotionFieldPass.h"
#include "pipeline/RevealHistoryPass.h"
#include "tests/pipeline/AllocationCount.h"
#include "tests/pipeline/FieldSequence.h"

namespace {

using fieldsequence::Picture;
using fieldsequence::Texel;

float luma601(Texel t) { return 0.299f * t.r + 0.587f * t.g + 0.114f * t.b; }
Texel grey(float level, float alpha = 1.0f) { return {level * alpha, level * alpha, level * alpha, alpha}; }

// ---------------------------------------------------------------------------
// Motion field

constexpr int kFieldWidth = 48;
constexpr int kFieldHeight = 27;
const pipeline::Vec2 kFieldTexel{1.0f / kFieldWidth, 1.0f / kFieldHeight};

// The picture is 96 x 54 (two input texels per field texel each way) in the
// lower left of a 128 x 64 hardware texture whose unused part is white: a
// pass that ignored maxUV would read white into the field.
constexpr int kPictureWidth = 96;
constexpr int kPictureHeight = 54;
constexpr int kHardwareWidth = 128;
constexpr int kHardwareHeight = 64;
const pipeline::Vec2 kMaxUV{float(kPictureWidth) / kHardwareWidth, float(kPictureHeight) / kHardwareHeight};

Picture hostInput(const std::function<Texel(int x, int y)>& pictureTexel) {
  Picture input(kHardwareWidth, kHardwareHeight, grey(1.0f));
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) input.set(x, y, pictureTexel(x, y));
  return input;
}

Picture uniformInput(float luma) {
  return hostInput([luma](int, int) { return grey(luma); });
}

// Mean luma of the 2 x 2 input texels that make up one field texel.
float fieldTexelLuma(const Picture& input, int fieldX, int fieldY) {
  float sum = 0.0f;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) sum += luma601(input.at(2 * fieldX + i, 2 * fieldY + j));
  return sum / 4.0f;
}

class MotionFieldTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pass.build(kMotionFS));
    ASSERT_TRUE(program.build(kMotionFS));
    ASSERT_TRUE(quad.create());
    ASSERT_TRUE(pass.ensure(kFieldWidth, kFieldHeight));
    input = textures.floatTexture(Picture(kHardwareWidth, kHardwareHeight));
  }
  void TearDown() override {
    pass.release();
    program.release();
    textures.release();
    quad.release();
  }

  // One frame as the frame driver runs the pass; answers the new field.
  Picture runFrame(const Picture& picture, float sens, float decay) {
    fieldsequence::Textures::replace(input, picture);
    pass.draw(quad, {input, kMaxUV, kFieldTexel, sens, decay});
    return fieldsequence::readTarget(motion.newest());
  }

  pipeline::MotionFieldPass pass;
  const pipeline::TemporalPair& motion = pass.history();
  // The pass's text, for draws with inputs of a test's own.
  pipeline::MotionProgram program{"motion"};
  ffglex::FullscreenQuad quad;
  fieldsequence::Textures textures;
  GLuint input = 0;
};

TEST_F(MotionFieldTest, WarmUpFramesReportNoMotionButStoreTheLuma) {
  // Semi-transparent colours: the luma is taken of the premultiplied colour.
  const Picture first = hostInput([](int x, int y) {
    const float alpha = (x % 2) ? 1.0f : 0.5f;
    return Texel{alpha * x / 95.0f, alpha * y / 53.0f, alpha * 0.5f, alpha};
  });
  const Picture second = hostInput([](int x, int y) { return grey(((x / 2 + y / 2) % 3) * 0.4f); });

  for (const Picture* picture : {&first, &second}) {
    // Against the cleared field, and then against a different picture, every
    // texel would count as moving.
    const Picture field = runFrame(*picture, 1.0f, 0.92f);
    for (int y = 0; y < kFieldHeight; ++y) {
      for (int x = 0; x < kFieldWidth; ++x) {
        const Texel t = field.at(x, y);
        ASSERT_EQ(t.r, 0.0f) << x << "," << y;
        ASSERT_EQ(t.g, 0.0f) << x << "," << y;
        ASSERT_NEAR(t.b, fieldTexelLuma(*picture, x, y), 1e-3f) << x << "," << y;
        ASSERT_EQ(t.a, 1.0f);
      }
    }
  }

  // The third frame compares two real frames.
  EXPECT_EQ(runFrame(second, 1.0f, 0.92f).at(10, 10).g, 0.0f);
  const Picture moved = runFrame(first, 1.0f, 0.92f);
  int moving = 0;
  for (int y = 0; y < kFieldHeight; ++y)
    for (int x = 0; x < kFieldWidth; ++x) moving += moved.at(x, y).g > 0.99f;
  EXPECT_GT(moving, kFieldWidth * kFieldHeight / 2);
}

TEST_F(MotionFieldTest, StillPictureTrailFadesByDecayEachFrame) {
  // 0.81 is what a Motion_Decay of 0.9 becomes per frame at 30 frames per second.
  for (float decay : {0.92f, 0.81f}) {
    SCOPED_TRACE(decay);
    // Made again: cleared, and the warm-up runs from the start.
    pass.release();
    ASSERT_TRUE(pass.build(kMotionFS));
    ASSERT_TRUE(pass.ensure(kFieldWidth, kFieldHeight));
    runFrame(uniformInput(0.2f), 0.6f, decay);
    runFrame(uniformInput(0.2f), 0.6f, decay);
    const Picture changed = runFrame(uniformInput(0.7f), 0.6f, decay);
    ASSERT_EQ(changed.at(20, 13).g, 1.0f);
    ASSERT_EQ(changed.at(20, 13).r, 1.0f);

    float expected = 1.0f;
    for (int frame = 1; frame <= 6; ++frame) {
      const Picture field = runFrame(uniformInput(0.7f), 0.6f, decay);
      expected *= decay;
      // The whole field moved, so the spreading changes nothing and the
      // border (clamped reads) fades like the middle.
      for (auto [x, y] : {std::pair{20, 13}, std::pair{0, 0}, std::pair{47, 26}}) {
        EXPECT_EQ(field.at(x, y).g, 0.0f) << "frame " << frame;
        EXPECT_NEAR(field.at(x, y).r, expected, 1e-3f * frame) << "frame " << frame << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(MotionFieldTest, TrailSpreadsHalfAStepTowardsItsNeighbours) {
  // A previous field with one trail texel, whose stored luma matches the
  // current picture so nothing new moves.
  constexpr float kLuma = 0.4f;
  constexpr float kDecay = 0.9f;
  Picture previous(kFieldWidth, kFieldHeight, Texel{0.0f, 0.0f, kLuma, 1.0f});
  previous.set(20, 13, {1.0f, 0.0f, kLuma, 1.0f});
  const GLuint previousField = textures.floatTexture(previous);
  fieldsequence::Textures::replace(input, uniformInput(kLuma));
  program.draw(quad, motion.next(), {input, previousField, kMaxUV, kFieldTexel, 0.6f, kDecay, 1.0f});
  const Picture field = fieldsequence::readTarget(motion.next());

  EXPECT_NEAR(field.at(20, 13).r, 0.5f * kDecay, 1e-3f);
  for (auto [x, y] : {std::pair{21, 13}, std::pair{19, 13}, std::pair{20, 14}, std::pair{20, 12}})
    EXPECT_NEAR(field.at(x, y).r, 0.125f * kDecay, 1e-3f) << x << "," << y;
  // Diagonals and texels two away get nothing yet (up to float rounding of
  // the sample positions).
  for (auto [x, y] : {std::pair{21, 14}, std::pair{19, 12}, std::pair{22, 13}, std::pair{20, 11}})
    EXPECT_NEAR(field.at(x, y).r, 0.0f, 1e-5f) << x << "," << y;
  EXPECT_EQ(field.at(20, 13).g, 0.0f);
}

TEST_F(MotionFieldTest, ThinLinesCountThroughTheSupersample) {
  // Four input texels per field texel: a line one input texel wide sits
  // between the field texel's centre and its edge, where a single centre
  // sample would miss it; the 2 x 2 supersample sees a quarter of it.
  constexpr int kWide = kFieldWidth * 4;
  constexpr int kHigh = kFieldHeight * 4;
  Picture picture(kWide, kHigh, grey(0.0f));
  for (int y = 0; y < kHigh; ++y) picture.set(4 * 20, y, grey(1.0f));
  const GLuint wideInput = textures.floatTexture(picture);
  program.draw(quad, motion.next(),
               {wideInput, motion.newest().texture(), {1.0f, 1.0f}, kFieldTexel, 0.6f, 0.92f, 0.0f});
  const Picture field = fieldsequence::readTarget(motion.next());
  EXPECT_NEAR(field.at(20, 13).b, 0.25f, 1e-3f);
  EXPECT_NEAR(field.at(19, 13).b, 0.0f, 1e-3f);
  EXPECT_NEAR(field.at(21, 13).b, 0.0f, 1e-3f);
}

struct SensitivityCase {
  const char* name;
  float sens;
  float lumaChange;
  float lowest;  // expected raw motion lies in [lowest, highest]
  float highest;
};

// Test lists show the case by name, not as the bytes of the struct.
void PrintTo(const SensitivityCase& c, std::ostream* out) { *out << c.name; }

class MotionSensitivityTest : public MotionFieldTest, public ::testing::WithParamInterface<SensitivityCase> {};

TEST_P(MotionSensitivityTest, LumaChangeRegistersBetweenTheThresholds) {
  const SensitivityCase& c = GetParam();
  constexpr float kBefore = 0.25f;
  runFrame(uniformInput(kBefore), c.sens, 0.92f);
  runFrame(uniformInput(kBefore), c.sens, 0.92f);
  const Picture field = runFrame(uniformInput(kBefore + c.lumaChange), c.sens, 0.92f);
  const float raw = field.at(20, 13).g;
  EXPECT_GE(raw, c.lowest);
  EXPECT_LE(raw, c.highest);
  EXPECT_EQ(field.at(20, 13).r, raw) << "nothing older to keep";
}

// Sensitivity 1 starts at a change of 0.012 and is full at 0.05; sensitivity
// 0 starts at 0.14 and is full at 0.37. Midway the smooth ramp gives 0.5.
INSTANTIATE_TEST_SUITE_P(Motion, MotionSensitivityTest,
                         ::testing::Values(SensitivityCase{"Sens1BelowStart", 1.0f, 0.008f, 0.0f, 0.0f},
                                           SensitivityCase{"Sens1AtStart", 1.0f, 0.012f, 0.0f, 0.002f},
                                           SensitivityCase{"Sens1JustAboveStart", 1.0f, 0.016f, 0.01f, 0.1f},
                                           SensitivityCase{"Sens1Midway", 1.0f, 0.031f, 0.49f, 0.51f},
                                           SensitivityCase{"Sens1MidwayDarker", 1.0f, -0.031f, 0.49f, 0.51f},
                                           SensitivityCase{"Sens1Full", 1.0f, 0.05f, 0.998f, 1.0f},
                                           SensitivityCase{"Sens1Beyond", 1.0f, 0.3f, 1.0f, 1.0f},
                                           SensitivityCase{"Sens0IgnoresWhatSens1SeesFully", 0.0f, 0.05f, 0.0f, 0.0f},
                                           SensitivityCase{"Sens0AtStart", 0.0f, 0.14f, 0.0f, 0.002f},
                                           SensitivityCase{"Sens0Midway", 0.0f, 0.255f, 0.49f, 0.51f},
                                           SensitivityCase{"Sens0Full", 0.0f, 0.37f, 0.998f, 1.0f},
                                           SensitivityCase{"Sens0Beyond", 0.0f, 0.5f, 1.0f, 1.0f}),
                         [](const ::testing::TestParamInfo<SensitivityCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(MotionFieldTest, DecayZeroLeavesNoTrail) {
  // Flat and ramped pictures in turn: changes from none to full across the field.
  const Picture flat = uniformInput(0.3f);
  const Picture ramp = hostInput([](int x, int) { return grey(0.3f + 0.0025f * x); });
  runFrame(flat, 0.5f, 0.0f);
  runFrame(flat, 0.5f, 0.0f);
  for (const Picture* picture : {&ramp, &flat, &flat}) {
    const Picture field = runFrame(*picture, 0.5f, 0.0f);
    for (int y = 0; y < kFieldHeight; ++y)
      for (int x = 0; x < kFieldWidth; ++x) ASSERT_EQ(field.at(x, y).r, field.at(x, y).g) << x << "," << y;
  }
  // The ramp frame must really have produced partial and full motion.
  runFrame(ramp, 0.5f, 0.0f);
  const Picture back = runFrame(flat, 0.5f, 0.0f);
  EXPECT_EQ(back.at(0, 13).g, 0.0f);
  EXPECT_GT(back.at(24, 13).g, 0.05f);
  EXPECT_LT(back.at(24, 13).g, 0.95f);
  EXPECT_EQ(back.at(47, 13).g, 1.0f);
}

TEST_F(MotionFieldTest, DrawLeavesTheCallersStateAsItFoundIt) {
  ffglex::RenderTarget host;
  ASSERT_TRUE(host.allocate(8, 8, GL_RGBA8));
  glBindFramebuffer(GL_FRAMEBUFFER, host.framebufferName());
  runFrame(uniformInput(0.5f), 0.6f, 0.92f);
  fieldsequence::expectDrawLeftStateClean(host.framebufferName(), 2, motion.newest());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  host.release();
}

TEST_F(MotionFieldTest, RepeatedDrawsAllocateNothing) {
  const Picture picture = uniformInput(0.5f);
  for (int frame = 0; frame < 3; ++frame) runFrame(picture, 0.6f, 0.92f);
  allocationcount::Scope scope;
  for (int frame = 0; frame < 3; ++frame) pass.draw(quad, {input, kMaxUV, kFieldTexel, 0.6f, 0.92f});
  EXPECT_EQ(scope.allocations(), 0);
}

// ---------------------------------------------------------------------------
// Reveal history

constexpr int kStabSize = 32;
const pipeline::Vec2 kStabTexel{1.0f / kStabSize, 1.0f / kStabSize};
constexpr float kDefaultThr = 0.14f - 0.11f * 0.6f;  // Motion_Sens at its default

struct Rect {
  int x0, y0, x1, y1;  // x0 <= x < x1, y0 <= y < y1
};

Picture stabilised(Texel background, std::initializer_list<Rect> rects = {}, Texel fill = grey(1.0f)) {
  Picture picture(kStabSize, kStabSize, background);
  for (const Rect& r : rects)
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x) picture.set(x, y, fill);
  return picture;
}

class RevealHistoryTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(historyProgram.build(kHistoryFS));
    ASSERT_TRUE(quad.create());
    ASSERT_TRUE(reveal.ensure(kStabSize, kStabSize, GL_RGBA8));
  }
  void TearDown() override {
    reveal.release();
    textures.release();
    quad.release();
    historyProgram.release();
  }

  // One frame: the two stabilised frames go up 8-bit, as the stabilisation
  // targets hold them; the history is the pair's newest unless given.
  Picture runFrame(const Picture& previous, const Picture& current, float warm, float decay = 0.92f,
                   GLuint history = 0) {
    historyProgram.draw(quad, reveal.next(),
                        {textures.byteTexture(current), textures.byteTexture(previous),
                         history ? history : reveal.newest().texture(), kStabTexel, kDefaultThr, decay, warm});
    reveal.flip();
    return fieldsequence::readTarget(reveal.newest());
  }

  pipeline::RevealHistoryProgram historyProgram;
  ffglex::FullscreenQuad quad;
  pipeline::TemporalPair reveal;
  fieldsequence::Textures textures;
};

constexpr float kStep8 = 1.0f / 255.0f;

struct Probe {
  int x, y;
  float raw;
};

struct ChangeCase {
  const char* name;
  Picture previous;
  Picture current;
  std::vector<Probe> probes;
};

const Texel kBlack = grey(0.0f);
const Texel kClear = {0.0f, 0.0f, 0.0f, 0.0f};

std::vector<ChangeCase> changeCases() {
  return {
      // n = 1: noise, not motion.
      {"OneFlickeringPixel",
       stabilised(kBlack),
       stabilised(kBlack, {{10, 10, 11, 11}}),
       {{10, 10, 0.0f}, {11, 10, 0.0f}}},
      // An edge that moved one pixel: a one-pixel line, n = 3.
      {"EdgeMovedOnePixel",
       stabilised(kBlack, {{0, 0, 16, 32}}),
       stabilised(kBlack, {{0, 0, 17, 32}}),
       {{16, 10, 0.104f}, {15, 10, 0.104f}, {17, 10, 0.104f}, {14, 10, 0.0f}}},
      // The front of a two-pixel bar that moved two pixels: each changed pixel sees n = 4.
      {"FrontOfTwoPixelBar",
       stabilised(kBlack, {{0, 10, 10, 12}}),
       stabilised(kBlack, {{0, 10, 12, 12}}),
       {{11, 11, 0.648f}, {10, 10, 0.648f}}},
      // n = 5 already counts fully.
      {"PlusShapedPatch",
       stabilised(kBlack),
       stabilised(kBlack, {{15, 16, 18, 17}, {16, 15, 17, 18}}),
       {{16, 16, 1.0f}}},
      {"BlockMovedThreePixels",
       stabilised(kBlack, {{4, 4, 20, 20}}),
       stabilised(kBlack, {{7, 4, 23, 20}}),
       {{5, 10, 1.0f}, {21, 10, 1.0f}, {13, 10, 0.0f}}},
      // Premultiplied black on transparency: only alpha tells the figure moved.
      {"BlackFigureOverTransparency",
       stabilised(kClear, {{4, 8, 12, 24}}, kBlack),
       stabilised(kClear, {{8, 8, 16, 24}}, kBlack),
       {{5, 16, 1.0f}, {13, 16, 1.0f}, {10, 16, 0.0f}, {1, 16, 0.0f}}},
      // The threshold at the default sensitivity is 0.074.
      {"LumaStepBelowThreshold", stabilised(grey(100 * kStep8)), stabilised(grey(118 * kStep8)), {{16, 16, 0.0f}}},
      {"LumaStepAboveThreshold", stabilised(grey(100 * kStep8)), stabilised(grey(120 * kStep8)), {{16, 16, 1.0f}}},
      {"AlphaFadeBelowThreshold", stabilised(kBlack), stabilised(grey(0.0f, 1.0f - 22 * kStep8)), {{16, 16, 0.0f}}},
      {"AlphaFadeAboveThreshold", stabilised(kBlack), stabilised(grey(0.0f, 1.0f - 26 * kStep8)), {{16, 16, 1.0f}}},
  };
}

TEST_F(RevealHistoryTest, ChangedNeighbourhoodsRegisterByTheirCount) {
  for (const ChangeCase& c : changeCases()) {
    SCOPED_TRACE(c.name);
    fieldsequence::clearTarget(reveal.newest());
    const Picture field = runFrame(c.previous, c.current, 1.0f);
    for (const Probe& probe : c.probes) {
      const Texel t = field.at(probe.x, probe.y);
      EXPECT_NEAR(t.g, probe.raw, 0.6f * kStep8 + 2e-3f) << "at " << probe.x << "," << probe.y;
      EXPECT_EQ(t.r, t.g) << "nothing older to keep";
      EXPECT_EQ(t.b, 0.0f);
      EXPECT_EQ(t.a, 1.0f);
    }
  }
}

TEST_F(RevealHistoryTest, TrailFadesByDecayAndSpreadsTwoTexels) {
  constexpr float kDecay = 0.8f;
  Picture history(kStabSize, kStabSize, Texel{0.0f, 0.0f, 0.0f, 1.0f});
  history.set(16, 16, {1.0f, 0.0f, 0.0f, 1.0f});
  const Picture still = stabilised(kBlack, {{4, 4, 20, 20}});
  const Picture field = runFrame(still, still, 1.0f, kDecay, textures.byteTexture(history));

  EXPECT_NEAR(field.at(16, 16).r, 0.5f * kDecay, kStep8);
  for (auto [x, y] : {std::pair{18, 16}, std::pair{14, 16}, std::pair{16, 18}, std::pair{16, 14}})
    EXPECT_NEAR(field.at(x, y).r, 0.125f * kDecay, kStep8) << x << "," << y;
  for (auto [x, y] : {std::pair{17, 16}, std::pair{15, 16}, std::pair{17, 17}, std::pair{18, 18}})
    EXPECT_EQ(field.at(x, y).r, 0.0f) << x << "," << y;
  EXPECT_EQ(field.at(16, 16).g, 0.0f);
}

TEST_F(RevealHistoryTest, StillPictureAfterMotionFadesGeometrically) {
  constexpr float kDecay = 0.92f;
  const Picture before = stabilised(kBlack);
  const Picture after = stabilised(grey(1.0f));
  ASSERT_EQ(runFrame(before, after, 1.0f, kDecay).at(16, 16).r, 1.0f);
  float expected = 1.0f;
  for (int frame = 1; frame <= 5; ++frame) {
    const Picture field = runFrame(after, after, 1.0f, kDecay);
    expected *= kDecay;
    // 8-bit storage rounds once per frame.
    for (auto [x, y] : {std::pair{16, 16}, std::pair{0, 0}, std::pair{31, 31}})
      EXPECT_NEAR(field.at(x, y).r, expected, 0.6f * kStep8 * frame) << "frame " << frame;
    EXPECT_EQ(field.at(16, 16).g, 0.0f);
  }
}

TEST_F(RevealHistoryTest, WarmUpIgnoresChangesButStillFadesTheHistory) {
  // Whatever the targets held on creation only fades away.
  fieldsequence::clearTarget(reveal.newest(), Texel{0.5f, 0.0f, 0.0f, 1.0f});
  const Picture field = runFrame(stabilised(kBlack), stabilised(grey(1.0f)), 0.0f, 0.92f);
  EXPECT_EQ(field.at(16, 16).g, 0.0f);
  EXPECT_NEAR(field.at(16, 16).r, 0.5f * 0.92f, kStep8);
}

TEST_F(RevealHistoryTest, RepeatedDrawsAllocateNothing) {
  const GLuint previous = textures.byteTexture(stabilised(kBlack));
  const GLuint current = textures.byteTexture(stabilised(kBlack, {{4, 4, 20, 20}}));
  auto draw = [&] {
    historyProgram.draw(quad, reveal.next(),
                        {current, previous, reveal.newest().texture(), kStabTexel, kDefaultThr, 0.92f, 1.0f});
    reveal.flip();
  };
  draw();
  allocationcount::Scope scope;
  for (int frame = 0; frame < 3; ++frame) draw();
  EXPECT_EQ(scope.allocations(), 0);
}

TEST_F(RevealHistoryTest, DrawLeavesTheCallersStateAsItFoundIt) {
  ffglex::RenderTarget host;
  ASSERT_TRUE(host.allocate(8, 8, GL_RGBA8));
  glBindFramebuffer(GL_FRAMEBUFFER, host.framebufferName());
  runFrame(stabilised(kBlack), stabilised(kBlack), 1.0f);
  fieldsequence::expectDrawLeftStateClean(host.framebufferName(), 3, reveal.newest());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  host.release();
}

}  // namespace
