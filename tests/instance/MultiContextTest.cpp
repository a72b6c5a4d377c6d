// A host with two GL contexts (two output windows, say): an instance in each,
// used in turns, each drawing its own picture. Programs are shared per context,
// so an instance that used the other context's program would fail or draw
// the wrong picture here.
#include <gtest/gtest.h>

#include "hostkit/HostFrame.h"
#include "hostkit/InputTexture.h"
#include "tests/instance/support/PluginHost.h"
#include "tests/instance/support/PluginModules.h"

namespace instancetest {
namespace {

struct ContextHost {
  std::unique_ptr<hostkit::HeadlessContext> context;
  hostkit::InputTexture input;
  hostkit::OutputTarget output;
  hostkit::PluginInstance instance;
  std::vector<std::uint8_t> picture;
};

std::vector<std::uint8_t> picture(int variant) {
  auto pixels = blockPictureRGBA8(kFrameWidth, kFrameHeight);
  // A different picture per context: swap the colour channels around.
  if (variant == 1)
    for (std::size_t texel = 0; texel < pixels.size(); texel += 4) std::swap(pixels[texel], pixels[texel + 2]);
  return pixels;
}

class MultiContextTest : public ::testing::TestWithParam<PluginModule> {};

TEST_P(MultiContextTest, InstancesInTwoContextsEachRenderTheirOwnInput) {
  const hostkit::PluginLibrary* plugin = pluginAt(GetParam().path);
  ASSERT_NE(plugin, nullptr);

  ContextHost hosts[2];
  for (int i = 0; i < 2; ++i) {
    ContextHost& host = hosts[i];
    host.context = makeCurrentContext();
    ASSERT_NE(host.context, nullptr);
    host.picture = picture(i);
    ASSERT_TRUE(host.input.createRGBA8({kFrameWidth, kFrameHeight, kFrameWidth, kFrameHeight}, host.picture));
    ASSERT_TRUE(host.output.create(kFrameWidth, kFrameHeight));
    host.instance = plugin->instantiate(HostViewport{0, 0, kFrameWidth, kFrameHeight});
    ASSERT_TRUE(host.instance) << "context " << i;
  }

  // Interleaved frames, as a host with two outputs renders them.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 2; ++i) {
      ContextHost& host = hosts[i];
      ASSERT_TRUE(host.context->makeCurrent());
      host.output.clear(0, 0, 0, 0);
      hostkit::HostFrameInput frame({host.input.record()});
      ASSERT_EQ(hostkit::runHostFrame(*plugin, host.instance, frame, host.output), FF_SUCCESS)
          << "context " << i << ", round " << round;
      if (GetParam().drawsInputUnchanged) {
        EXPECT_EQ(firstDifference(host.output.readRGBA8(), host.picture, 1), -1)
            << "context " << i << ", round " << round;
      }
    }
  }

  for (ContextHost& host : hosts) {
    ASSERT_TRUE(host.context->makeCurrent());
    EXPECT_EQ(plugin->deinstantiate(host.instance), FF_SUCCESS);
    host.input.release();
    host.output.release();
  }
  hostkit::HeadlessContext::releaseCurrent();
}

INSTANTIATE_TEST_SUITE_P(Modules, MultiContextTest, ::testing::ValuesIn(kAllModules),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace instancetest
