// A frame call with an unusable input record answers failure and draws nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hostkit/HostFrame.h"
#include "hostkit/InputTexture.h"
#include "tests/instance/support/PluginHost.h"

namespace instancetest {
namespace {

constexpr int kSize = 4;

struct BrokenInputCase {
  const char* name;
  // Spoils a well-formed record: its one texture entry and the record itself.
  std::function<void(HostTexture& texture, FrameInput& record)> spoil;
};

const BrokenInputCase kCases[] = {
    {"NoInputs", [](HostTexture&, FrameInput& record) { record.inputCount = 0; }},
    {"CountWithNullArray", [](HostTexture&, FrameInput& record) { record.inputTextures = nullptr; }},
    {"NullInputPointer", [](HostTexture&, FrameInput& record) { record.inputTextures[0] = nullptr; }},
    {"ZeroHardwareWidth", [](HostTexture& texture, FrameInput&) { texture.hardwareWidth = 0; }},
    {"ZeroHardwareHeight", [](HostTexture& texture, FrameInput&) { texture.hardwareHeight = 0; }},
};

class FrameInputFailureTest : public PluginHostTest, public ::testing::WithParamInterface<BrokenInputCase> {
 protected:
  void SetUp() override {
    PluginHostTest::SetUp();
    plugin = pluginAt(VYX_GLOWFIGURES_PATH);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(input.createRGBA8({kSize, kSize, kSize, kSize}, blockPictureRGBA8(kSize, kSize)));
    ASSERT_TRUE(output.create(kSize, kSize));
    instance = plugin->instantiate(HostViewport{0, 0, kSize, kSize});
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

TEST_P(FrameInputFailureTest, AnswersFailureAndLeavesTheOutputUntouched) {
  // A sound frame first, so the failure is not the first-frame path.
  hostkit::HostFrameInput goodFrame({input.record()});
  ASSERT_EQ(hostkit::runHostFrame(*plugin, instance, goodFrame, output), FF_SUCCESS);

  const std::vector<std::uint8_t> sentinel = [] {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < kSize * kSize; ++i) pixels.insert(pixels.end(), {51, 102, 153, 204});
    return pixels;
  }();
  output.clear(0.2f, 0.4f, 0.6f, 0.8f);
  ASSERT_EQ(output.readRGBA8(), sentinel);

  HostTexture texture = input.record();
  HostTexture* pointers[1] = {&texture};
  FrameInput record{1, pointers};
  GetParam().spoil(texture, record);
  output.bindAsHostOutput();
  EXPECT_EQ(plugin->processFrame(instance, &record), FF_FAIL);
  EXPECT_EQ(output.readRGBA8(), sentinel);
}

INSTANTIATE_TEST_SUITE_P(Records, FrameInputFailureTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluginHostTest, FrameCallWithoutRecordOrInstanceFails) {
  const hostkit::PluginLibrary* plugin = pluginAt(VYX_GLOWFIGURES_PATH);
  ASSERT_NE(plugin, nullptr);
  hostkit::PluginInstance instance = plugin->instantiate(HostViewport{0, 0, kSize, kSize});
  ASSERT_TRUE(instance);
  EXPECT_EQ(plugin->processFrame(instance, nullptr), FF_FAIL);

  hostkit::HostFrameInput frame;
  EXPECT_EQ(plugin->processFrame(hostkit::PluginInstance{}, frame.record()), FF_FAIL);
  plugin->deinstantiate(instance);
}

}  // namespace
}  // namespace instancetest
