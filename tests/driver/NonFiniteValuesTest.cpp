// Values from the host that are not numbers: an unknown host time or bar
// phase is time standing still, a non-finite parameter takes its fallback,
// and neither they nor such texels of a float input reach the fields that
// carry over to later frames.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <ostream>
#include <string>

#include "tests/driver/DriverFrameFixture.h"

namespace drivertest {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kNaNTime = std::numeric_limits<double>::quiet_NaN();

// Both entries of a temporal field.
std::array<const ffglex::RenderTarget*, 2> fieldTargets(const pipeline::TemporalPair& pair) {
  return {&pair.newest(), &pair.next()};
}

class NonFiniteValuesTest : public DriverFrameTest {
 protected:
  // Every field that a frame hands to the next one.
  void expectFieldsFinite(const char* when) {
    SCOPED_TRACE(when);
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(allFinite(readTarget(*fieldTargets(effect->fields().maskPass.history())[i]))) << "mask field " << i;
      EXPECT_TRUE(allFinite(readTarget(*fieldTargets(effect->fields().motionPass.history())[i]))) << "motion field " << i;
      EXPECT_TRUE(allFinite(readTarget(*fieldTargets(effect->fields().physicsPass.history())[i]))) << "physics field " << i;
      EXPECT_TRUE(allFinite(readTarget(*fieldTargets(effect->fields().physicsPass.velocityHistory())[i])))
          << "physics velocity " << i;
    }
  }
};

TEST_F(NonFiniteValuesTest, FramesAfterNaNRenderFinitePremultipliedOutput) {
  effect->setParam("Motion_Mode", 1.0f);  // the reveal history reads sensitivity and decay too
  const hostkit::InputTexture& still = makeInput(solidPicture(kWidth, kHeight, {0.3f, 0.2f, 0.1f, 0.6f}));
  const hostkit::InputTexture& moved = makeInput(solidPicture(kWidth, kHeight, {0.1f, 0.4f, 0.2f, 0.9f}));
  effect->SetBeat(120.0f, 0.25f);
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(renderFrame(frame % 2 ? moved : still), FF_SUCCESS);
  const double lastGoodTime = effect->fields().clocks.lastTime;
  const float bars = effect->fields().clocks.barCount;

  // One frame where everything the host can send is NaN.
  for (const char* name :
       {"Render_Scale", "Edge_Smooth", "Luma_Key", "Motion_Sens", "Motion_Decay", "Inertia", "Motion"}) {
    effect->setParam(name, kNaN);
  }
  effect->SetBeat(120.0f, kNaN);
  ASSERT_EQ(renderFrameAt(moved, kNaNTime), FF_SUCCESS);
  EXPECT_FLOAT_EQ(effect->fields().clocks.frameDt, 1.0f / 60.0f);
  EXPECT_EQ(effect->fields().clocks.lastTime, lastGoodTime);
  EXPECT_EQ(effect->fields().clocks.barCount, bars);
  expectFieldsFinite("after the NaN frame");

  // The values come back; so does the picture.
  effect->setParam("Render_Scale", 0.0f);
  effect->setParam("Edge_Smooth", 0.8f);
  effect->setParam("Luma_Key", 0.12f);
  effect->setParam("Motion_Sens", 0.6f);
  effect->setParam("Motion_Decay", 0.92f);
  effect->setParam("Inertia", 1.0f);
  effect->setParam("Motion", 1.0f);
  effect->SetBeat(120.0f, 0.5f);
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_EQ(renderFrame(frame % 2 ? moved : still), FF_SUCCESS);
    EXPECT_TRUE(isFinitePremultiplied(readOutput())) << "frame " << frame << " after the NaN frame";
  }
  expectFieldsFinite("three frames later");
  EXPECT_GT(effect->fields().clocks.lastTime, lastGoodTime);
}

TEST_F(NonFiniteValuesTest, InfiniteHostTimeIsTimeStandingStill) {
  const hostkit::InputTexture& input = makeInput(solidPicture(kWidth, kHeight, {0.3f, 0.2f, 0.1f, 0.6f}));
  ASSERT_EQ(renderFrame(input), FF_SUCCESS);
  ASSERT_EQ(renderFrame(input), FF_SUCCESS);
  const double lastGoodTime = effect->fields().clocks.lastTime;
  ASSERT_EQ(renderFrameAt(input, std::numeric_limits<double>::infinity()), FF_SUCCESS);
  EXPECT_FLOAT_EQ(effect->fields().clocks.frameDt, 1.0f / 60.0f);
  EXPECT_EQ(effect->fields().clocks.lastTime, lastGoodTime);
  // The next good time measures from the last good one.
  ASSERT_EQ(renderFrameAt(input, lastGoodTime + 1.0 / 30.0), FF_SUCCESS);
  EXPECT_NEAR(effect->fields().clocks.frameDt, 1.0f / 30.0f, 1e-6f);
  expectFieldsFinite("after an infinite host time");
}

// A float input may carry texels that are no number. None of it may stick in
// a field that carries over: every frame stays finite, and two frames after
// the texel is gone the picture is the steady one again.
struct BadTexelCase {
  const char* name;
  Rgba bad;
  bool fullFrame;  // no stabilisation: every analysis pass reads the host texture itself
};

void PrintTo(const BadTexelCase& c, std::ostream* os) { *os << c.name; }

constexpr float kInf = std::numeric_limits<float>::infinity();

const BadTexelCase kBadTexelCases[] = {
    {"NaN", {kNaN, kNaN, kNaN, kNaN}, false},
    {"NaNFullFrame", {kNaN, kNaN, kNaN, kNaN}, true},
    {"InfinityFullFrame", {kInf, kInf, kInf, kInf}, true},
    {"InfiniteRedFullFrame", {kInf, 0.2f, 0.1f, 1.0f}, true},
};

// An opaque figure over transparency (columns 10 to 21), so the mask has
// edges; one texel inside it may be `bad`.
std::vector<float> figureWithTexel(bool withBadTexel, Rgba bad) {
  std::vector<float> texels;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Rgba texel = x >= 10 && x < 22 ? Rgba{0.45f, 0.3f, 0.15f, 1.0f} : Rgba{};
      if (withBadTexel && x == 12 && y == 4) texel = bad;
      texels.insert(texels.end(), {texel.r, texel.g, texel.b, texel.a});
    }
  }
  return texels;
}

class BadInputTexelTest : public NonFiniteValuesTest, public ::testing::WithParamInterface<BadTexelCase> {};

TEST_P(BadInputTexelTest, FramesStayFiniteAndThePictureRecoversWithinTwoFrames) {
  const BadTexelCase& c = GetParam();
  if (c.fullFrame) effect->setParam("Scope", 0.0f);
  // Any change to the picture, a good one too, rings the spring for a second;
  // without inertia the output shows the input as the passes leave it.
  effect->setParam("Inertia", 0.0f);
  const hostkit::InputTexture& good = makeFloatInput(figureWithTexel(false, {}));
  const hostkit::InputTexture& poisoned = makeFloatInput(figureWithTexel(true, c.bad));
  for (int frame = 0; frame < 4; ++frame) ASSERT_EQ(renderFrame(good), FF_SUCCESS);
  const std::vector<float> steady = readOutput();

  ASSERT_EQ(renderFrame(poisoned), FF_SUCCESS);
  EXPECT_TRUE(isFinitePremultiplied(readOutput())) << "the frame with the bad texel";
  expectFieldsFinite("after the frame with the bad texel");
  for (int frame = 1; frame <= 2; ++frame) {
    ASSERT_EQ(renderFrame(good), FF_SUCCESS);
    EXPECT_TRUE(isFinitePremultiplied(readOutput())) << "frame " << frame << " after the bad texel";
    expectFieldsFinite(frame == 1 ? "one frame later" : "two frames later");
  }
  EXPECT_EQ(readOutput(), steady);
}

INSTANTIATE_TEST_SUITE_P(Texels, BadInputTexelTest, ::testing::ValuesIn(kBadTexelCases),
                         [](const ::testing::TestParamInfo<BadTexelCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace drivertest
