// The standard uniforms that do not depend on the clock mode, read back
// through the probe plug-in: "resolution" follows the instance's viewport
// (not the texture or framebuffer sizes), bpm and phase follow code 38, and
// "frame" counts the frame calls.
#include <gtest/gtest.h>

#include "tests/instance/support/PluginHost.h"
#include "tests/instance/support/UniformProbe.h"

namespace instancetest {
namespace {

class UniformProbeTest : public PluginHostTest {
 protected:
  void SetUp() override {
    PluginHostTest::SetUp();
    plugin = pluginAt(VYX_PROBE_PLUGIN_PATH);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(probe.create());
    instance = plugin->instantiate(HostViewport{0, 0, 1920, 1080});
    ASSERT_TRUE(instance);
  }

  void TearDown() override {
    if (instance) plugin->deinstantiate(instance);
    probe.release();
  }

  const hostkit::PluginLibrary* plugin = nullptr;
  hostkit::PluginInstance instance;
  UniformProbeHost probe;
};

TEST_F(UniformProbeTest, ResolutionFollowsResizeFromTheNextFrame) {
  auto first = probe.frame(*plugin, instance);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->resolutionWidth, 1920.0f);
  EXPECT_EQ(first->resolutionHeight, 1080.0f);

  ASSERT_EQ(plugin->resize(instance, HostViewport{0, 0, 1280, 720}), FF_SUCCESS);
  auto second = probe.frame(*plugin, instance);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->resolutionWidth, 1280.0f);
  EXPECT_EQ(second->resolutionHeight, 720.0f);
}

TEST_F(UniformProbeTest, TempoIsTheDefaultUntilTheHostSendsOne) {
  auto before = probe.frame(*plugin, instance);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->bpm, 120.0f);
  EXPECT_EQ(before->phase, 0.0f);

  hostkit::FrameSettings settings;
  settings.beat = BeatRecord{128.0f, 0.25f};
  auto after = probe.frame(*plugin, instance, settings);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->bpm, 128.0f);
  EXPECT_EQ(after->phase, 0.25f);
}

TEST_F(UniformProbeTest, FrameCountsEveryFrameCallFromOne) {
  for (float expected = 1; expected <= 3; ++expected) {
    auto reading = probe.frame(*plugin, instance);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->frame, expected);
  }
}

}  // namespace
}  // namespace instancetest
