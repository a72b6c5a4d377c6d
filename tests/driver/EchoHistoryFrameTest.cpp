// Echo history in whole frames: which slots a capture writes, the order the
// main pass sees them in and their ages. Host times are binary fractions so
// that intervals compare exactly with the capture interval.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <vector>

#include "tests/driver/DriverFrameFixture.h"

namespace drivertest {
namespace {

constexpr float kByte = 1.0f / 255.0f;
constexpr double kStart = 10.0;
constexpr double kStep = 0.125;  // longer than the 0.1 s capture interval

const Rgba kColours[] = {
    {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}};

class EchoHistoryFrameTest : public DriverFrameTest {
 protected:
  DriverServices services() const override {
    DriverServices two;
    two.echoCount = 2;
    return two;
  }
  void SetUp() override {
    DriverFrameTest::SetUp();
    // The host input as it is: no temporal smoothing, no displacement.
    effect->setParam("Edge_Smooth", 0.0f);
    effect->setParam("Inertia", 0.0f);
    for (const Rgba& colour : kColours) pictures.push_back(&makeInput(solidPicture(kWidth, kHeight, colour)));
  }

  void frameAt(int colour, double time) {
    ASSERT_EQ(renderFrameAt(*pictures[static_cast<std::size_t>(colour)], time), FF_SUCCESS);
  }

  // The colour each of echoTex0..3 shows (one column of the output each), as
  // indices into kColours; -1 for anything else.
  std::array<int, 4> boundColours() {
    effect->setShow(Show::EchoFrames);
    frameAt(0, lastTime());
    const std::vector<float> out = readOutput();
    std::array<int, 4> found{};
    for (int binding = 0; binding < 4; ++binding) {
      const float* texel = &out[static_cast<std::size_t>((4 * kWidth + binding * kWidth / 4 + 1) * 4)];
      found[static_cast<std::size_t>(binding)] = -1;
      for (int c = 0; c < 4; ++c) {
        const Rgba& k = kColours[c];
        if (std::abs(texel[0] - k.r) < kByte && std::abs(texel[1] - k.g) < kByte && std::abs(texel[2] - k.b) < kByte)
          found[static_cast<std::size_t>(binding)] = c;
      }
    }
    return found;
  }

  // echoAge and echoCount as the main pass sees them.
  std::array<float, 5> agesAndCount() {
    effect->setShow(Show::EchoAges);
    frameAt(0, lastTime());
    const std::vector<float> out = readOutput();
    const float* left = &out[static_cast<std::size_t>((4 * kWidth + 1) * 4)];
    const float* right = &out[static_cast<std::size_t>((4 * kWidth + kWidth - 2) * 4)];
    return {left[0], left[1], left[2], right[0], right[1] * 4.0f};
  }

  // The frames that look at the history run at the last capture's time, so
  // they capture nothing themselves.
  double lastTime() const { return effect->fields().echoPass.lastCaptureTime(); }

  std::vector<const hostkit::InputTexture*> pictures;
};

TEST_F(EchoHistoryFrameTest, FirstFrameFillsEverySlotWithAgeZero) {
  frameAt(2, kStart);
  const pipeline::EchoHistoryPass& echo = effect->fields().echoPass;
  // Half the 32 x 8 viewport, raised to the 8-pixel minimum.
  EXPECT_EQ(echo.width(), 16);
  EXPECT_EQ(echo.height(), 8);
  EXPECT_EQ(echo.nextSlot(), 0);
  EXPECT_EQ(echo.captureTimeOf(0), kStart);
  EXPECT_EQ(echo.captureTimeOf(1), kStart);
  EXPECT_FALSE(echo.slot(2).exists());

  EXPECT_EQ(boundColours(), (std::array<int, 4>{2, 2, 2, 2}));
  EXPECT_EQ(agesAndCount(), (std::array<float, 5>{0.0f, 0.0f, 0.0f, 0.0f, 2.0f}));
}

TEST_F(EchoHistoryFrameTest, CountTwoBindsTheNewestFirstAndRepeatsTheOldest) {
  frameAt(0, kStart);
  frameAt(1, kStart + kStep);           // slot 0
  frameAt(3, kStart + kStep + 0.0625);  // within the interval: no capture
  frameAt(2, kStart + 2 * kStep);       // slot 1
  EXPECT_EQ(effect->fields().echoPass.nextSlot(), 0);

  EXPECT_EQ(boundColours(), (std::array<int, 4>{2, 1, 1, 1}));
  const std::array<float, 5> ages = agesAndCount();
  EXPECT_FLOAT_EQ(ages[0], 0.0f);
  for (int i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(ages[static_cast<std::size_t>(i)], kStep) << i;
  EXPECT_EQ(ages[4], 2.0f);
}

TEST_F(EchoHistoryFrameTest, CapturesOnlyTheVisiblePictureStretchedOverTheSlot) {
  // The picture fills a quarter of its texture; the rest is transparent.
  const hostkit::InputTexture& padded =
      makeInput(solidPicture(kWidth, kHeight, kColours[3]), kWidth, kHeight, 2 * kWidth, 2 * kHeight);
  ASSERT_EQ(renderFrameAt(padded, kStart), FF_SUCCESS);
  for (const ffglex::RenderTarget& slot :
       {std::cref(effect->fields().echoPass.slot(0)), std::cref(effect->fields().echoPass.slot(1))}) {
    const std::vector<float> texels = readTarget(slot);
    for (std::size_t i = 0; i < texels.size(); i += 4) {
      ASSERT_NEAR(texels[i + 0], 1.0f, kByte) << "texel " << i / 4;
      ASSERT_NEAR(texels[i + 1], 1.0f, kByte) << "texel " << i / 4;
      ASSERT_NEAR(texels[i + 2], 0.0f, kByte) << "texel " << i / 4;
      ASSERT_NEAR(texels[i + 3], 1.0f, kByte) << "texel " << i / 4;
    }
  }
}

class EchoDelayParameterTest : public EchoHistoryFrameTest {
 protected:
  DriverServices services() const override {
    DriverServices withDelay = EchoHistoryFrameTest::services();
    withDelay.delayParameter = true;
    return withDelay;
  }
};

TEST_F(EchoDelayParameterTest, TheEffectsDelayParameterSetsTheIntervalDownToItsFloor) {
  // "Delay" 0.25 s rules over the effect's own 0.1 s.
  frameAt(0, kStart);
  frameAt(1, kStart + kStep);
  EXPECT_EQ(lastTime(), kStart);
  frameAt(2, kStart + 2 * kStep);
  EXPECT_EQ(lastTime(), kStart + 2 * kStep);
  EXPECT_EQ(boundColours(), (std::array<int, 4>{2, 0, 0, 0}));

  // "Delay" 0 still waits 0.02 s between captures.
  effect->setParam("Delay", 0.0f);
  const double captured = lastTime();
  frameAt(3, captured + 1.0 / 64.0);
  EXPECT_EQ(lastTime(), captured);
  frameAt(3, captured + 1.0 / 32.0);
  EXPECT_EQ(lastTime(), captured + 1.0 / 32.0);
}

// After captures of colours 0, 1, 2 the next capture comes after a pause.
struct PauseCase {
  const char* label;
  double pause;
  std::array<int, 4> expected;
};

std::ostream& operator<<(std::ostream& out, const PauseCase& c) { return out << c.label; }

class EchoPauseTest : public EchoHistoryFrameTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(EchoPauseTest, ALongPauseOrTimeGoingBackRefillsEverySlot) {
  frameAt(0, kStart);
  frameAt(1, kStart + kStep);
  frameAt(2, kStart + 2 * kStep);
  const double resume = kStart + 2 * kStep + GetParam().pause;
  frameAt(3, resume);
  EXPECT_EQ(boundColours(), GetParam().expected);
  EXPECT_EQ(lastTime(), resume);
}

INSTANTIATE_TEST_SUITE_P(Pauses, EchoPauseTest,
                         ::testing::Values(PauseCase{"exactlyOneAndAHalfSeconds", 1.5, {3, 2, 2, 2}},
                                           PauseCase{"longerThanOneAndAHalfSeconds", 1.625, {3, 3, 3, 3}},
                                           PauseCase{"timeWentBack", -1.0, {3, 3, 3, 3}}),
                         [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.label); });

TEST_F(EchoHistoryFrameTest, TheSlotsFollowTheHostViewportAndCleanEffectDropsThem) {
  frameAt(0, kStart);
  hostkit::OutputTarget wide;
  ASSERT_TRUE(wide.create(64, 16, GL_RGBA32F));
  ASSERT_EQ(renderFrameInto(wide, *pictures[1]), FF_SUCCESS);
  const pipeline::EchoHistoryPass& echo = effect->fields().echoPass;
  EXPECT_EQ(echo.width(), 32);
  EXPECT_EQ(echo.height(), 8);
  // New slots start over: every one holds the newest frame.
  EXPECT_EQ(echo.nextSlot(), 0);
  wide.release();

  effect->CleanEffect();
  EXPECT_FALSE(echo.ready() || echo.slot(0).exists() || echo.captureProgram().isReady());
  EXPECT_EQ(echo.lastCaptureTime(), -1.0);
}

}  // namespace
}  // namespace drivertest
