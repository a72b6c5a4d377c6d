// Whatever the host sends, every output pixel is finite premultiplied colour;
// instances in one context share their programs and agree frame for frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/effect/GlowHost.h"

namespace glowtest {
namespace {

constexpr int kStageWidth = 240;
constexpr int kStageHeight = 8;

// A figure that moves sideways by two pixels a frame, so the motion, physics
// and reveal passes all have something to do.
Picture movingFigure(int frame) {
  const float colour[3] = {0.9f, 0.4f, 0.2f};
  return discPicture(kStageWidth, kStageHeight, 100.0f + 2.0f * frame, 4.0f, 24.0f, colour);
}

// The extreme values a host may send, per parameter (option lists: the last index).
struct Extremes {
  Param index;
  float minimum;
  float maximum;
};
const Extremes kExtremes[] = {
    {kCols, 1, 10},   {kRows, 1, 4},       {kScale, 0.15f, 1},       {kHue, 0, 1},         {kCycle, 0, 2},
    {kGlow, 0, 1},    {kLine, 0, 1},       {kVolume3D, 0, 1},        {kMix, 0, 1},         {kMotionMode, 0, 1},
    {kMotion, 0, 1},  {kMotionSens, 0, 1}, {kMotionDecay, 0, 0.99f}, {kStudio3D, 0, 1},    {kDebris, 0, 1},
    {kCollide, 0, 1}, {kGround, 0, 1},     {kMaterial, 0, 11},       {kEdgeSmooth, 0, 1},  {kInertia, 0, 2},
    {kScope, 0, 1},   {kMaskSource, 0, 1}, {kLumaKey, 0, 1},         {kRenderScale, 0, 3},
};

// Empty when every pixel is finite, 0 <= rgb <= a <= 1; else the first offender.
std::string premultipliedProblem(const Picture& picture) {
  for (std::size_t i = 0; i < picture.size(); i += 4) {
    const float r = picture[i], g = picture[i + 1], b = picture[i + 2], a = picture[i + 3];
    const bool finite = std::isfinite(r) && std::isfinite(g) && std::isfinite(b) && std::isfinite(a);
    const float slack = 1e-6f;
    if (!finite || a < 0.0f || a > 1.0f + slack || r < 0.0f || g < 0.0f || b < 0.0f || r > a + slack || g > a + slack ||
        b > a + slack) {
      return "texel " + std::to_string(i / 4) + ": " + std::to_string(r) + " " + std::to_string(g) + " " +
             std::to_string(b) + " " + std::to_string(a);
    }
  }
  return {};
}

TEST_F(GlowModuleTest, EveryParameterAtItsMinimumDefaultAndMaximumGivesPremultipliedOutput) {
  const hostkit::PluginLibrary& module = glowModule();
  GlowRig rig(kStageWidth, kStageHeight);
  ASSERT_TRUE(rig.ok());
  int frame = 0;
  auto run = [&](int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(rig.setInput(movingFigure(frame++)));
      rig.frames(1);
    }
  };
  // Motion reveal and the studio look on, so their steps run in every case.
  rig.set(kMotionMode, 1.0f);
  rig.set(kStudio3D, 0.5f);
  run(3);

  ASSERT_EQ(sizeof kExtremes / sizeof kExtremes[0], std::size_t(kParamCount));
  for (const Extremes& extremes : kExtremes) {
    const float defaultValue = hostkit::floatFromResult(module.parameterDefault(extremes.index));
    const float restore = hostkit::floatFromResult(module.parameter(rig.handle(), extremes.index));
    for (const float value : {extremes.minimum, defaultValue, extremes.maximum}) {
      SCOPED_TRACE(std::string(module.parameterName(extremes.index)) + " = " + std::to_string(value));
      rig.set(extremes.index, value);
      run(2);
      const std::string problem = premultipliedProblem(rig.read());
      EXPECT_TRUE(problem.empty()) << problem;
    }
    rig.set(extremes.index, restore);
  }
}

TEST_F(GlowModuleTest, NonFiniteGridAndMaterialValuesDrawTheDefaultPicture) {
  GlowRig rig(kStageWidth, kStageHeight);
  ASSERT_TRUE(rig.ok());
  ASSERT_TRUE(rig.setInput(movingFigure(0)));
  rig.frames(3);
  const Picture reference = rig.read();

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    Param index;
    float value;
    float restore;
  } cases[] = {
      {kCols, nan, 6.0f}, {kCols, inf, 6.0f},     {kCols, -inf, 6.0f},    {kRows, nan, 2.0f},
      {kRows, inf, 2.0f}, {kMaterial, nan, 0.0f}, {kMaterial, inf, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(glowModule().parameterName(c.index)) + " = " + std::to_string(c.value));
    rig.set(c.index, c.value);
    rig.frames(1);
    const Picture picture = rig.read();
    ASSERT_EQ(picture.size(), reference.size());
    for (std::size_t i = 0; i < picture.size(); ++i) ASSERT_NEAR(picture[i], reference[i], 1e-5f) << "channel " << i;
    rig.set(c.index, c.restore);
  }
}

TEST_F(GlowModuleTest, ValuesOutsideAControlsRangeDrawLikeTheNearestValueInside) {
  GlowRig rig(kStageWidth, kStageHeight);
  ASSERT_TRUE(rig.ok());
  // A still figure: once warmed up, every frame is the same picture, so two
  // frames differ only by the value under test.
  ASSERT_TRUE(rig.setInput(movingFigure(0)));
  // The studio look's tube moves with the wall clock, so it stays off here.
  rig.set(kVolume3D, 0.5f);
  rig.frames(4);

  const struct {
    Param index;
    float outside;
    float nearest;
    float restore;
    bool motionReveal;  // Motion only counts with the reveal on, the effect's own controls only with it off
  } cases[] = {
      {kScale, 0.0f, 0.15f, 0.45f, false}, {kScale, -1.0f, 0.15f, 0.45f, false}, {kScale, 3.0f, 1.0f, 0.45f, false},
      {kCols, 50.0f, 10.0f, 6.0f, false},  {kRows, 9.0f, 4.0f, 2.0f, false},     {kHue, -0.3f, 0.0f, 0.46f, false},
      {kHue, 1.4f, 1.0f, 0.46f, false},    {kGlow, -1.0f, 0.0f, 0.9f, false},    {kGlow, 2.0f, 1.0f, 0.9f, false},
      {kLine, -1.0f, 0.0f, 0.85f, false},  {kLine, 3.0f, 1.0f, 0.85f, false},    {kVolume3D, 2.0f, 1.0f, 0.5f, false},
      {kMix, -0.5f, 0.0f, 1.0f, false},    {kMix, 2.0f, 1.0f, 1.0f, false},      {kMotion, 3.0f, 1.0f, 1.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(glowModule().parameterName(c.index)) + " = " + std::to_string(c.outside));
    rig.set(kMotionMode, c.motionReveal ? 1.0f : 0.0f);
    rig.frames(3);
    rig.set(c.index, c.outside);
    rig.frames(1);
    const Picture outside = rig.read();
    EXPECT_TRUE(premultipliedProblem(outside).empty()) << premultipliedProblem(outside);
    rig.set(c.index, c.nearest);
    rig.frames(1);
    EXPECT_EQ(outside, rig.read());
    rig.set(c.index, c.restore);
  }
}

// Names of the GL programs that exist in the current context.
std::vector<GLuint> livePrograms() {
  std::vector<GLuint> names;
  for (GLuint name = 1; name < 4096; ++name) {
    if (glIsProgram(name)) names.push_back(name);
  }
  return names;
}

TEST_F(GlowModuleTest, TwoInstancesInOneContextShareProgramsAndDrawTheSameFrames) {
  GlowRig first(kStageWidth, kStageHeight);
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(first.setInput(movingFigure(0)));
  first.frames(1);
  const std::vector<GLuint> programsOfOne = livePrograms();

  GlowRig second(kStageWidth, kStageHeight);
  ASSERT_TRUE(second.ok());
  ASSERT_TRUE(second.setInput(movingFigure(0)));
  second.frames(1);
  // Every program of the second instance has the same source as one of the first's.
  EXPECT_EQ(livePrograms(), programsOfOne);

  for (int frame = 1; frame < 4; ++frame) {
    ASSERT_TRUE(first.setInput(movingFigure(frame)));
    ASSERT_TRUE(second.setInput(movingFigure(frame)));
    first.frames(1);
    second.frames(1);
  }
  EXPECT_EQ(first.read(), second.read());
}

TEST_F(GlowModuleTest, AnInstanceMadeAgainDrawsTheSameFrames) {
  auto render = [] {
    GlowRig rig(kStageWidth, kStageHeight);
    EXPECT_TRUE(rig.ok());
    for (int frame = 0; frame < 4; ++frame) {
      EXPECT_TRUE(rig.setInput(movingFigure(frame)));
      rig.frames(1);
    }
    return rig.read();
  };
  const Picture first = render();
  const Picture again = render();
  EXPECT_EQ(first, again);
  EXPECT_TRUE(premultipliedProblem(first).empty());
}

}  // namespace
}  // namespace glowtest
