// A frame call with an unusable input record answers failure and draws
// nothing, in the plug-in's own render step as in the default one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hostkit/HostFrame.h"
#include "hostkit/InputTexture.h"
#include "tests/instance/support/PluginHost.h"
#include "tests/instance/support/PluginModules.h"

namespace instancetest {
namespace {

struct BrokenInputCase {
  const char* name;
  // Spoils a well-formed record: its one texture entry and the record itself.
  std::function<void(HostTexture& texture, FrameInput& record)> spoil;
};

const BrokenInputCase kBrokenInputCases[] = {
    {"NoInputs", [](HostTexture&, FrameInput& record) { record.inputCount = 0; }},
    {"CountWithNullArray", [](HostTexture&, FrameInput& record) { record.inputTextures = nullptr; }},
    {"NullInputPointer", [](HostTexture&, FrameInput& record) { record.inputTextures[0] = nullptr; }},
    {"ZeroHardwareWidth", [](HostTexture& texture, FrameInput&) { texture.hardwareWidth = 0; }},
    {"ZeroHardwareHeight", [](HostTexture& texture, FrameInput&) { texture.hardwareHeight = 0; }},
};

// One instance per module meets every broken record in turn (creating the
// plug-in's instance is the slow part on a software rasteriser).
class FrameInputFailureTest : public PluginHostTest, public ::testing::WithParamInterface<PluginModule> {
 protected:
  void SetUp() override {
    PluginHostTest::SetUp();
    plugin = pluginAt(GetParam().path);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(input.createRGBA8({kFrameWidth, kFrameHeight, kFrameWidth, kFrameHeight},
                                  blockPictureRGBA8(kFrameWidth, kFrameHeight)));
    ASSERT_TRUE(output.create(kFrameWidth, kFrameHeight));
    instance = plugin->instantiate(HostViewport{0, 0, kFrameWidth, kFrameHeight});
    ASSERT_TRUE(instance);
  }

  void TearDown() override {
    if (instance) plugin->deinstantiate(instance);
    input.release();
    output.release();
  }

  const hostkit::PluginLibrary* plugin = nullptr;
  hostkit::PluginInstance instance;
  hostkit::InputTexture input;
  hostkit::OutputTarget output;
};

TEST_P(FrameInputFailureTest, BrokenRecordsAnswerFailureAndLeaveTheOutputUntouched) {
  const std::vector<std::uint8_t> sentinel = [] {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < kFrameWidth * kFrameHeight; ++i) pixels.insert(pixels.end(), {51, 102, 153, 204});
    return pixels;
  }();

  for (const BrokenInputCase& brokenCase : kBrokenInputCases) {
    SCOPED_TRACE(brokenCase.name);
    // A sound frame first, so each failure follows a drawn frame.
    hostkit::HostFrameInput goodFrame({input.record()});
    ASSERT_EQ(hostkit::runHostFrame(*plugin, instance, goodFrame, output), FF_SUCCESS);

    output.clear(0.2f, 0.4f, 0.6f, 0.8f);
    ASSERT_EQ(output.readRGBA8(), sentinel);
    HostTexture texture = input.record();
    HostTexture* pointers[1] = {&texture};
    FrameInput record{1, pointers};
    brokenCase.spoil(texture, record);
    output.bindAsHostOutput();
    EXPECT_EQ(plugin->processFrame(instance, &record), FF_FAIL);
    EXPECT_EQ(output.readRGBA8(), sentinel);
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, FrameInputFailureTest, ::testing::ValuesIn(kAllModules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluginHostTest, FrameCallWithoutRecordOrInstanceFails) {
  const hostkit::PluginLibrary* plugin = pluginAt(VYX_GLOWFIGURES_PATH);
  ASSERT_NE(plugin, nullptr);
  hostkit::PluginInstance instance = plugin->instantiate(HostViewport{0, 0, kFrameWidth, kFrameHeight});
  ASSERT_TRUE(instance);
  EXPECT_EQ(plugin->processFrame(instance, nullptr), FF_FAIL);

  hostkit::HostFrameInput frame;
  EXPECT_EQ(plugin->processFrame(hostkit::PluginInstance{}, frame.record()), FF_FAIL);
  plugin->deinstantiate(instance);
}

}  // namespace
}  // namespace instancetest
