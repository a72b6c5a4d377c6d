// The state passes in whole frames: the memory's own clock, its reset after
// a pause, and several passes per frame each reading the one before.
#include <gtest/gtest.h>

#include <vector>

#include "tests/driver/DriverFrameFixture.h"

namespace drivertest {
namespace {

constexpr double kStart = 10.0;
constexpr float kHalfTolerance = 2e-3f;  // the memory is half float

class StatePassFrameTest : public DriverFrameTest {
 protected:
  DriverServices services() const override {
    DriverServices state;
    state.state = true;
    state.stateIterations = 3;
    return state;
  }
  void SetUp() override {
    DriverFrameTest::SetUp();
    effect->setParam("Inertia", 0.0f);
    picture = &makeInput(solidPicture(kWidth, kHeight, {0.2f, 0.2f, 0.2f, 1.0f}));
  }

  void frameAt(double time) { ASSERT_EQ(renderFrameAt(*picture, time), FF_SUCCESS); }

  // Every texel of the newest memory is (summed dt, passes, last pass number, 1).
  void expectMemory(float dtSum, float passes, const char* what) {
    const pipeline::StatePass& state = effect->fields().statePass;
    const std::vector<float> memory = readTarget(state.history().newest());
    ASSERT_EQ(memory.size(), static_cast<std::size_t>(kWidth * kHeight * 4)) << what;
    for (std::size_t i = 0; i < memory.size(); i += 4) {
      ASSERT_NEAR(memory[i + 0], dtSum, kHalfTolerance) << what << ", texel " << i / 4;
      ASSERT_EQ(memory[i + 1], passes) << what << ", texel " << i / 4;
      ASSERT_EQ(memory[i + 2], 2.0f) << what << ", texel " << i / 4;
    }
  }

  const hostkit::InputTexture* picture = nullptr;
};

TEST_F(StatePassFrameTest, ThreePassesPerFrameEachReadThePreviousResult) {
  frameAt(kStart);
  EXPECT_FLOAT_EQ(effect->fields().statePass.frameInterval(), 1.0f / 60.0f);
  expectMemory(3.0f / 60.0f, 3.0f, "first frame");
  frameAt(kStart + 1.0 / 60.0);
  EXPECT_FLOAT_EQ(effect->fields().statePass.frameInterval(), 1.0f / 60.0f);
  expectMemory(6.0f / 60.0f, 6.0f, "second frame at 60 frames per second");
  // Its own interval: a frame 1/30 s later.
  frameAt(kStart + 1.0 / 60.0 + 1.0 / 30.0);
  EXPECT_FLOAT_EQ(effect->fields().statePass.frameInterval(), 1.0f / 30.0f);
  expectMemory(6.0f / 60.0f + 3.0f / 30.0f, 9.0f, "third frame at 30 frames per second");
}

TEST_F(StatePassFrameTest, APauseOfTwoSecondsStartsTheMemoryAgain) {
  frameAt(kStart);
  frameAt(kStart + 1.0 / 60.0);
  frameAt(kStart + 1.0 / 60.0 + 2.0);
  EXPECT_FLOAT_EQ(effect->fields().statePass.frameInterval(), 1.0f / 60.0f);
  expectMemory(3.0f / 60.0f, 3.0f, "after the pause");
}

TEST_F(StatePassFrameTest, MainPassSeesTheNewestMemoryAndItsClock) {
  frameAt(kStart);
  frameAt(kStart + 1.0 / 60.0);
  effect->setShow(Show::StateMemory);
  frameAt(kStart + 2.0 / 60.0);
  const std::vector<float> out = readOutput();
  for (std::size_t i = 0; i < out.size(); i += 4) {
    ASSERT_NEAR(out[i + 0], 9.0f / 16.0f, 1e-4f) << "texel " << i / 4;  // nine passes so far
    ASSERT_NEAR(out[i + 1], 10.0f / 60.0f, 1e-4f) << "texel " << i / 4;
    ASSERT_NEAR(out[i + 2], 1.0f, 1e-4f) << "texel " << i / 4;  // one texel of 32
  }
}

}  // namespace
}  // namespace drivertest
