// The frame driver inside the built plug-in, driven through plugMain as a
// host drives it: the real effect, the host's own GL habits around every
// frame call, and steady frames that make no GL objects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/InputTexture.h"
#include "hostkit/OutputTarget.h"
#include "tests/driver/GLStateSnapshot.h"
#include "tests/instance/support/GLObjectCensus.h"
#include "tests/instance/support/PluginHost.h"

namespace drivertest {
namespace {

// Each parameter set gets its own plug-in instance and six frames through one path: setParameter
// looks up an index by name, then runFrame sends time, beat and picture and compares GL state
// around processFrame. Frames 1 to 3 let the instance make its GL objects; a census on either side
// of frames 4 to 6 then shows whether later frames still add objects.
constexpr int kWidth = 32;
constexpr int kHeight = 8;

struct ModuleCase {
  // Becomes the test's name suffix, so it must be unique and hold only characters that gtest
  // accepts.
  const char* name;
  // Applied in order before the first frame; an empty list leaves the new instance's values alone.
  std::vector<std::pair<const char*, float>> parameters;
};

const ModuleCase kModuleCases[] = {
    {"Defaults", {}},
    {"MotionRevealAtHalfScale", {{"Motion_Mode", 1.0f}, {"Render_Scale", 3.0f}}},
    {"FullFrameUnsmoothed", {{"Scope", 0.0f}, {"Edge_Smooth", 0.0f}}},
};

void PrintTo(const ModuleCase& moduleCase, std::ostream* out) { *out << moduleCase.name; }

class ModuleFrameTest : public instancetest::PluginHostTest, public ::testing::WithParamInterface<ModuleCase> {
 protected:
  void SetUp() override {
    PluginHostTest::SetUp();
    plugin = instancetest::pluginAt(VYX_GLOWFIGURES_PATH);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(
        input.createRGBA8({kWidth, kHeight, kWidth, kHeight}, instancetest::blockPictureRGBA8(kWidth, kHeight)));
    ASSERT_TRUE(output.create(kWidth, kHeight));
    ASSERT_TRUE(readSide.create(4, 4));
    instance = plugin->instantiate(HostViewport{0, 0, kWidth, kHeight});
    ASSERT_TRUE(instance);
  }

  void TearDown() override {
    clearHostHabits();
    // gtest runs TearDown even when an ASSERT ended SetUp early, so plugin may be null here; the
    // test on instance comes before its use.
    if (instance) plugin->deinstantiate(instance);
    input.release();
    output.release();
    readSide.release();
  }

  void setParameter(const char* name, float value) {
    const auto count = static_cast<std::uint32_t>(plugin->parameterCount());
    for (std::uint32_t index = 0; index < count; ++index) {
      const char* candidate = plugin->parameterName(index);
      // At most 16 characters count, but a shorter name must match to its terminator: "Motion"
      // does not find "Motion_Mode".
      if (candidate && std::strncmp(candidate, name, 16) == 0) {
        ASSERT_EQ(plugin->setParameterFloat(instance, index, value), FF_SUCCESS) << name;
        return;
      }
    }
    FAIL() << "no parameter " << name;
  }

  // One frame call amid the host's habits; checks what it leaves behind.
  void runFrame(int frame) {
    HostTexture texture = input.record();
    HostTexture* pointers[1] = {&texture};
    const FrameInput record{1, pointers};
    ASSERT_EQ(plugin->setTime(instance, 100.0 + frame / 60.0), FF_SUCCESS);
    // The remainder keeps the phase below 1: frame 6 sends 0.6, and a frame 10 would wrap to 0.
    ASSERT_EQ(plugin->setBeat(instance, 120.0f, 0.1f * static_cast<float>(frame % 10)), FF_SUCCESS);
    setHostHabits(output.framebufferName(), readSide.framebufferName(), kWidth, kHeight);
    // Taken after the habits are set, so that they belong to the expected state and only
    // processFrame's changes show.
    const GLStateSnapshot before = GLStateSnapshot::take();
    ASSERT_EQ(plugin->processFrame(instance, &record), FF_SUCCESS);
    expectSameHostState(before, GLStateSnapshot::take(), "frame " + std::to_string(frame));
  }

  const hostkit::PluginLibrary* plugin = nullptr;
  hostkit::PluginInstance instance;
  hostkit::InputTexture input;
  hostkit::OutputTarget output;
  hostkit::OutputTarget readSide;
};

TEST_P(ModuleFrameTest, FramesKeepTheHostStateAndSteadyFramesMakeNoGLObjects) {
  for (const auto& [name, value] : GetParam().parameters) setParameter(name, value);
  for (int frame = 1; frame <= 3; ++frame) runFrame(frame);
  glFinish();
  const instancetest::GLObjectCensus before = instancetest::GLObjectCensus::take();
  for (int frame = 4; frame <= 6; ++frame) runFrame(frame);
  glFinish();
  const instancetest::GLObjectCensus after = instancetest::GLObjectCensus::take();
  EXPECT_EQ(after.addedSince(before), "");
  // Also fails when the count drops, which a list of additions alone would not show.
  EXPECT_EQ(after.total(), before.total());
}

INSTANTIATE_TEST_SUITE_P(Configurations, ModuleFrameTest, ::testing::ValuesIn(kModuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drivertest
