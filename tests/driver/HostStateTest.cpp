// What a frame leaves behind in the host's GL state, and what it does without
// a usable input: the host's framebuffers, viewport and blend/depth settings
// as they were, program 0, and no texture on any unit.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tests/driver/DriverFrameFixture.h"

namespace drivertest {
namespace {

struct GLStateSnapshot {
  GLint drawFramebuffer = 0, readFramebuffer = 0, program = 0;
  std::array<GLint, 4> viewport{};
  GLboolean blend = GL_FALSE, depthTest = GL_FALSE, depthMask = GL_FALSE;
  GLint blendSrcRGB = 0, blendDstRGB = 0, blendSrcAlpha = 0, blendDstAlpha = 0, blendEquation = 0, depthFunc = 0;
  std::array<GLint, 16> unitTextures{};

  static GLStateSnapshot take() {
    GLStateSnapshot s;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.readFramebuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
    glGetIntegerv(GL_VIEWPORT, s.viewport.data());
    s.blend = glIsEnabled(GL_BLEND);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrcRGB);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDstRGB);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendDstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.blendEquation);
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    for (GLuint unit = 0; unit < 16; ++unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.unitTextures[unit]);
    }
    glActiveTexture(static_cast<GLenum>(active));
    return s;
  }
};

void expectSameHostState(const GLStateSnapshot& before, const GLStateSnapshot& after, const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(after.drawFramebuffer, before.drawFramebuffer);
  EXPECT_EQ(after.readFramebuffer, before.readFramebuffer);
  EXPECT_EQ(after.viewport, before.viewport);
  EXPECT_EQ(after.program, 0);
  for (int unit = 0; unit < 16; ++unit) EXPECT_EQ(after.unitTextures[unit], 0) << "texture unit " << unit;
  EXPECT_EQ(after.blend, before.blend);
  EXPECT_EQ(after.blendSrcRGB, before.blendSrcRGB);
  EXPECT_EQ(after.blendDstRGB, before.blendDstRGB);
  EXPECT_EQ(after.blendSrcAlpha, before.blendSrcAlpha);
  EXPECT_EQ(after.blendDstAlpha, before.blendDstAlpha);
  EXPECT_EQ(after.blendEquation, before.blendEquation);
  EXPECT_EQ(after.depthTest, before.depthTest);
  EXPECT_EQ(after.depthMask, before.depthMask);
  EXPECT_EQ(after.depthFunc, before.depthFunc);
}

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
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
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
    // A host with its own habits: separate read framebuffer, a viewport that
    // is not the whole target, blending on, unusual depth settings, another
    // active unit.
    hostTime += 1.0 / 60.0;
    effect->SetHostTime(hostTime);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output.framebufferName());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readSide.framebufferName());
    glViewport(2, 1, kWidth - 4, kHeight - 2);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_GEQUAL);
    glActiveTexture(GL_TEXTURE7);
    const GLStateSnapshot before = GLStateSnapshot::take();

    ASSERT_EQ(effect->ProcessFrame(record), FF_SUCCESS);
    expectSameHostState(before, GLStateSnapshot::take(), "frame " + std::to_string(frame));
  }
}

INSTANTIATE_TEST_SUITE_P(Configurations, HostStateTest, ::testing::ValuesIn(kStateCases),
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
  expectFailureWithoutDrawing(makeInput(solidPicture(kWidth, kHeight, {1, 1, 1, 1})));
  // Nothing was made for a frame that never ran.
  EXPECT_EQ(effect->fieldHeight, 0);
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
