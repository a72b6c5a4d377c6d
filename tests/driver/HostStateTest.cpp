// What a frame leaves behind in the host's GL state, and what it does without
// a usable input: the host's framebuffers, viewport and blend/depth settings
// as they were, program 0, and no texture on any unit.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/driver/DriverFrameFixture.h"
#include "tests/driver/GLStateSnapshot.h"

namespace drivertest {
namespace {

struct StateCase {
  const char* name;
  std::vector<std::pair<const char*, float>> parameters;
};

const StateCase kStateCases[] = {
    {"Defaults", {}},
    {"MotionReveal", {{"Motion_Mode", 1.0f}}},
    {"HalfRenderScale", {{"Render_Scale", 3.0f}}},
    {"RevealAtHalfScale", {{"Motion_Mode", 1.0f}, {"Render_Scale", 3.0f}}},
    {"FullFrameUnsmoothed", {{"Scope", 0.0f}, {"Edge_Smooth", 0.0f}}},
};

void PrintTo(const StateCase& stateCase, std::ostream* out) { *out << stateCase.name; }

class HostStateTest : public DriverFrameTest, public ::testing::WithParamInterface<StateCase> {
 protected:
  void TearDown() override {
    clearHostHabits();
    readSide.release();
    DriverFrameTest::TearDown();
  }
  hostkit::OutputTarget readSide;
};

TEST_P(HostStateTest, FrameLeavesTheHostStateAsItFoundIt) {
  for (const auto& [name, value] : GetParam().parameters) effect->setParam(name, value);
  const hostkit::InputTexture& input = makeInput(solidPicture(kWidth, kHeight, {0.3f, 0.2f, 0.1f, 0.5f}));
  ASSERT_TRUE(readSide.create(4, 4));

  for (int frame = 1; frame <= 3; ++frame) {
    HostTexture texture = input.record();
    HostTexture* pointers[1] = {&texture};
    const FrameInput record{1, pointers};
    hostTime += 1.0 / 60.0;
    effect->SetHostTime(hostTime);
    setHostHabits(output.framebufferName(), readSide.framebufferName(), kWidth, kHeight);
    const GLStateSnapshot before = GLStateSnapshot::take();

    ASSERT_EQ(effect->ProcessFrame(record), FF_SUCCESS);
    expectSameHostState(before, GLStateSnapshot::take(), "frame " + std::to_string(frame));
  }
}

INSTANTIATE_TEST_SUITE_P(Configurations, HostStateTest, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The optional services draw into their own targets between the fields and
// the main pass, and bind five more units for the main pass.
class HostStateWithServicesTest : public HostStateTest {
 protected:
  DriverServices services() const override { return DriverServices::all(); }
};

TEST_P(HostStateWithServicesTest, FrameLeavesTheHostStateAsItFoundIt) {
  for (const auto& [name, value] : GetParam().parameters) effect->setParam(name, value);
  const hostkit::InputTexture& input = makeInput(solidPicture(kWidth, kHeight, {0.3f, 0.2f, 0.1f, 0.5f}));
  ASSERT_TRUE(readSide.create(4, 4));
  for (int frame = 1; frame <= 2; ++frame) {
    HostTexture texture = input.record();
    HostTexture* pointers[1] = {&texture};
    hostTime += 1.0 / 60.0;
    effect->SetHostTime(hostTime);
    setHostHabits(output.framebufferName(), readSide.framebufferName(), kWidth, kHeight);
    const GLStateSnapshot before = GLStateSnapshot::take();
    ASSERT_EQ(effect->ProcessFrame(FrameInput{1, pointers}), FF_SUCCESS);
    expectSameHostState(before, GLStateSnapshot::take(), "frame " + std::to_string(frame));
  }
}

INSTANTIATE_TEST_SUITE_P(Services, HostStateWithServicesTest, ::testing::Values(kStateCases[0], kStateCases[2]),
                         [](const auto& info) { return std::string(info.param.name); });

// --- No usable input ----------------------------------------------------------

struct BrokenInputCase {
  const char* name;
  void (*spoil)(HostTexture& texture, FrameInput& record);
};

const BrokenInputCase kBrokenInputs[] = {
    {"NoInputs", [](HostTexture&, FrameInput& record) { record.inputCount = 0; }},
    {"NullArray", [](HostTexture&, FrameInput& record) { record.inputTextures = nullptr; }},
    {"NullTexture", [](HostTexture&, FrameInput& record) { record.inputTextures[0] = nullptr; }},
    {"ZeroHardwareWidth", [](HostTexture& texture, FrameInput&) { texture.hardwareWidth = 0; }},
    {"ZeroHardwareHeight", [](HostTexture& texture, FrameInput&) { texture.hardwareHeight = 0; }},
};

void PrintTo(const BrokenInputCase& brokenCase, std::ostream* out) { *out << brokenCase.name; }

class NoInputTest : public DriverFrameTest, public ::testing::WithParamInterface<BrokenInputCase> {
 protected:
  // Fills the output with a sentinel, runs a frame with the spoiled record and
  // checks the answer, the untouched output and the host state.
  void expectFailureWithoutDrawing(const hostkit::InputTexture& input) {
    output.clear(0.2f, 0.4f, 0.6f, 0.8f);
    const std::vector<float> sentinel = readOutput();
    HostTexture texture = input.record();
    HostTexture* pointers[1] = {&texture};
    FrameInput record{1, pointers};
    GetParam().spoil(texture, record);
    output.bindAsHostOutput();
    const GLStateSnapshot before = GLStateSnapshot::take();
    EXPECT_EQ(effect->ProcessFrame(record), FF_FAIL);
    glFinish();
    expectSameHostState(before, GLStateSnapshot::take(), GetParam().name);
    EXPECT_EQ(readOutput(), sentinel);
  }
};

TEST_P(NoInputTest, FailsWithoutDrawingOnTheFirstFrame) {
  const int fieldHeight = effect->fields().fieldHeight;
  expectFailureWithoutDrawing(makeInput(solidPicture(kWidth, kHeight, {1, 1, 1, 1})));
  // The frame never ran: the fields are as instance creation made them and
  // the frame clock has not started.
  EXPECT_EQ(effect->fields().fieldHeight, fieldHeight);
  EXPECT_EQ(effect->fields().clocks.lastTime, -1.0);
}

TEST_P(NoInputTest, FailsWithoutDrawingAfterGoodFrames) {
  const hostkit::InputTexture& input = makeInput(solidPicture(kWidth, kHeight, {1, 1, 1, 1}));
  effect->setParam("Render_Scale", 3.0f);  // the blit path too
  ASSERT_EQ(renderFrame(input), FF_SUCCESS);
  ASSERT_EQ(renderFrame(input), FF_SUCCESS);
  expectFailureWithoutDrawing(input);
  // The instance carries on afterwards.
  EXPECT_EQ(renderFrame(input), FF_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Records, NoInputTest, ::testing::ValuesIn(kBrokenInputs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drivertest
