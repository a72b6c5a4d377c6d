// Values from the host that are not numbers: an unknown host time or bar
// phase is time standing still, a non-finite parameter takes its fallback,
// and nothing of it reaches the fields that carry over to later frames.
#include <gtest/gtest.h>

#include <array>
#include <limits>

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
      EXPECT_TRUE(allFinite(readTarget(*fieldTargets(effect->fields().maskPass.field)[i]))) << "mask field " << i;
      EXPECT_TRUE(allFinite(readTarget(*fieldTargets(effect->fields().motionPass.motion)[i]))) << "motion field " << i;
      EXPECT_TRUE(allFinite(readTarget(*fieldTargets(effect->fields().physicsPass.phys)[i]))) << "physics field " << i;
      EXPECT_TRUE(allFinite(readTarget(*fieldTargets(effect->fields().physicsPass.physVel)[i]))) << "physics velocity " << i;
    }
  }
};

TEST_F(NonFiniteValuesTest, FramesAfterNaNRenderFinitePremultipliedOutput) {
  effect->setParam("Motion_Mode", 1.0f);  // the reveal history reads sensitivity and decay too
  const hostkit::InputTexture& still = makeInput(solidPicture(kWidth, kHeight, {0.3f, 0.2f, 0.1f, 0.6f}));
  const hostkit::InputTexture& moved = makeInput(solidPicture(kWidth, kHeight, {0.1f, 0.4f, 0.2f, 0.9f}));
  effect->SetBeat(120.0f, 0.25f);
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(renderFrame(frame % 2 ? moved : still), FF_SUCCESS);
  const double lastGoodTime = effect->fields().lastTime;
  const float bars = effect->fields().barCount;

  // One frame where everything the host can send is NaN.
  for (const char* name : {"Render_Scale", "Edge_Smooth", "Luma_Key", "Motion_Sens", "Motion_Decay", "Inertia",
                           "Motion"}) {
    effect->setParam(name, kNaN);
  }
  effect->SetBeat(120.0f, kNaN);
  ASSERT_EQ(renderFrameAt(moved, kNaNTime), FF_SUCCESS);
  EXPECT_FLOAT_EQ(effect->fields().frameDt, 1.0f / 60.0f);
  EXPECT_EQ(effect->fields().lastTime, lastGoodTime);
  EXPECT_EQ(effect->fields().barCount, bars);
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
  EXPECT_GT(effect->fields().lastTime, lastGoodTime);
}

TEST_F(NonFiniteValuesTest, InfiniteHostTimeIsTimeStandingStill) {
  const hostkit::InputTexture& input = makeInput(solidPicture(kWidth, kHeight, {0.3f, 0.2f, 0.1f, 0.6f}));
  ASSERT_EQ(renderFrame(input), FF_SUCCESS);
  ASSERT_EQ(renderFrame(input), FF_SUCCESS);
  const double lastGoodTime = effect->fields().lastTime;
  ASSERT_EQ(renderFrameAt(input, std::numeric_limits<double>::infinity()), FF_SUCCESS);
  EXPECT_FLOAT_EQ(effect->fields().frameDt, 1.0f / 60.0f);
  EXPECT_EQ(effect->fields().lastTime, lastGoodTime);
  // The next good time measures from the last good one.
  ASSERT_EQ(renderFrameAt(input, lastGoodTime + 1.0 / 30.0), FF_SUCCESS);
  EXPECT_NEAR(effect->fields().frameDt, 1.0f / 30.0f, 1e-6f);
  expectFieldsFinite("after an infinite host time");
}

}  // namespace
}  // namespace drivertest
