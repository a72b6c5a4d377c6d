// The default render step as a host sees it: the input picture lands in the
// host's framebuffer, in every input format, also when the picture fills only
// part of its texture (maxUV) and when the viewport is smaller than the picture.
// The plug-in's own effect replaces this step, so it is driven through the
// pass-through test plug-in.
#include <gtest/gtest.h>

#include <string>

#include "hostkit/HostFrame.h"
#include "hostkit/InputTexture.h"
#include "tests/instance/support/PluginHost.h"
#include "tests/instance/support/PluginModules.h"

namespace instancetest {
namespace {

struct RenderCase {
  const char* name;
  GLenum inputFormat;
  hostkit::TextureLayout layout;
  bool halfSizeOutput;  // viewport half the visible picture in each direction
};

const RenderCase kRenderCases[] = {
    {"RGBA8", GL_RGBA8, {8, 8, 8, 8}, false},
    {"RGBA16F", GL_RGBA16F, {8, 4, 8, 4}, false},
    {"RGBA32F", GL_RGBA32F, {6, 6, 6, 6}, false},
    // A picture in the corner of a larger allocation, garbage around it.
    {"RGBA8InLargerTexture", GL_RGBA8, {40, 20, 64, 32}, false},
    {"RGBA16FInLargerTexture", GL_RGBA16F, {40, 20, 64, 32}, false},
    {"RGBA8InLargerTextureHalfViewport", GL_RGBA8, {40, 20, 64, 32}, true},
    {"RGBA32FInLargerTextureHalfViewport", GL_RGBA32F, {40, 20, 64, 32}, true},
};

// Names instead of byte dumps in test listings.
void PrintTo(const RenderCase& renderCase, std::ostream* out) { *out << renderCase.name; }

class DefaultRenderTest : public PluginHostTest, public ::testing::WithParamInterface<RenderCase> {
 protected:
  void TearDown() override {
    if (instance && plugin) plugin->deinstantiate(instance);
    input.release();
    output.release();
  }

  const hostkit::PluginLibrary* plugin = nullptr;
  hostkit::PluginInstance instance;
  hostkit::InputTexture input;
  hostkit::OutputTarget output;
};

TEST_P(DefaultRenderTest, OutputIsTheVisiblePictureScaledToTheViewport) {
  const RenderCase& renderCase = GetParam();
  plugin = pluginAt(kPassThroughModule.path);
  ASSERT_NE(plugin, nullptr);

  const hostkit::TextureLayout& layout = renderCase.layout;
  const int width = int(layout.width), height = int(layout.height);
  const bool eightBit = renderCase.inputFormat == GL_RGBA8;
  const auto picture8 = blockPictureRGBA8(width, height);
  const auto pictureFloat = blockPictureFloat(width, height);
  // Bright, opaque garbage: any texel read outside the picture shows.
  if (eightBit)
    ASSERT_TRUE(input.createRGBA8(layout, picture8, {255, 0, 255, 255}));
  else
    ASSERT_TRUE(input.createFloat(layout, renderCase.inputFormat, pictureFloat, {5.0f, 0.0f, 5.0f, 5.0f}));

  const int outputWidth = renderCase.halfSizeOutput ? width / 2 : width;
  const int outputHeight = renderCase.halfSizeOutput ? height / 2 : height;
  ASSERT_TRUE(output.create(outputWidth, outputHeight, eightBit ? GL_RGBA8 : GL_RGBA32F));
  output.clear(0, 0, 0, 0);

  instance = plugin->instantiate(HostViewport{0, 0, std::uint32_t(outputWidth), std::uint32_t(outputHeight)});
  ASSERT_TRUE(instance);
  hostkit::HostFrameInput frame({input.record()});
  ASSERT_EQ(hostkit::runHostFrame(*plugin, instance, frame, output), FF_SUCCESS);

  if (eightBit) {
    const auto expected = renderCase.halfSizeOutput ? halfSize(picture8, width, height) : picture8;
    const auto actual = output.readRGBA8();
    const int at = firstDifference(actual, expected, 1);
    EXPECT_EQ(at, -1) << "channel " << at << ": " << int(actual[at]) << " instead of " << int(expected[at]);
  } else {
    const auto expected = renderCase.halfSizeOutput ? halfSize(pictureFloat, width, height) : pictureFloat;
    const auto actual = output.readFloat();
    const int at = firstDifference(actual, expected, 1e-3f);
    EXPECT_EQ(at, -1) << "channel " << at << ": " << actual[at] << " instead of " << expected[at];
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, DefaultRenderTest, ::testing::ValuesIn(kRenderCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace instancetest
