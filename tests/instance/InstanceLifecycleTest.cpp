// An instance's life in a host: creation takes the prototype's defaults, a
// frame leaves the host's GL state as the host set it, and destruction gives
// back every GL object the instance made. Run on the plug-in and on the
// pass-through test plug-in, whose picture can be checked.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hostkit/HostFrame.h"
#include "hostkit/InputTexture.h"
#include "tests/instance/support/GLObjectCensus.h"
#include "tests/instance/support/PluginHost.h"
#include "tests/instance/support/PluginModules.h"

namespace instancetest {
namespace {

using hostkit::PluginInstance;

constexpr HostViewport kViewport{0, 0, kFrameWidth, kFrameHeight};

class InstanceLifecycleTest : public PluginHostTest, public ::testing::WithParamInterface<PluginModule> {
 protected:
  void SetUp() override {
    PluginHostTest::SetUp();
    plugin = pluginAt(GetParam().path);
    ASSERT_NE(plugin, nullptr);
  }

  // Input and output textures of the host, made before any census is taken.
  void makeHostTargets() {
    ASSERT_TRUE(input.createRGBA8({kFrameWidth, kFrameHeight, kFrameWidth, kFrameHeight},
                                  blockPictureRGBA8(kFrameWidth, kFrameHeight)));
    ASSERT_TRUE(output.create(kFrameWidth, kFrameHeight));
    ASSERT_TRUE(otherFramebuffer.create(kFrameWidth, kFrameHeight));
    frame = hostkit::HostFrameInput({input.record()});
  }

  void TearDown() override {
    if (instance) plugin->deinstantiate(instance);
    input.release();
    output.release();
    otherFramebuffer.release();
  }

  const hostkit::PluginLibrary* plugin = nullptr;
  PluginInstance instance;
  hostkit::InputTexture input;
  hostkit::OutputTarget output;
  hostkit::OutputTarget otherFramebuffer;
  hostkit::HostFrameInput frame;
};

// A value the parameter accepts as it is and that differs from its default:
// the next option for an option parameter, else the default moved by a half.
float movedValue(const hostkit::PluginLibrary& plugin, std::uint32_t index) {
  const float byDefault = hostkit::floatFromResult(plugin.parameterDefault(index));
  if (plugin.parameterType(index) == FF_TYPE_OPTION) {
    const float options = float(plugin.elementCount(index));
    return options > 1 ? std::fmod(byDefault + 1.0f, options) : byDefault;
  }
  return byDefault + 0.5f;
}

TEST_P(InstanceLifecycleTest, NewInstanceHoldsPrototypeDefaultsWhateverAnotherInstanceWasSet) {
  const FFResult count = plugin->parameterCount();
  ASSERT_FALSE(hostkit::isFailure(count));
  ASSERT_GT(count, 0u);

  // Values moved on a first instance must not leak into the next one.
  PluginInstance first = plugin->instantiate(kViewport);
  ASSERT_TRUE(first);
  for (std::uint32_t index = 0; index < count; ++index)
    ASSERT_EQ(plugin->setParameterFloat(first, index, movedValue(*plugin, index)), FF_SUCCESS) << "parameter " << index;

  instance = plugin->instantiate(kViewport);
  ASSERT_TRUE(instance);
  for (std::uint32_t index = 0; index < count; ++index) {
    SCOPED_TRACE(std::string("parameter ") + std::to_string(index) + " " + plugin->parameterName(index));
    EXPECT_EQ(plugin->parameter(instance, index), plugin->parameterDefault(index));
    EXPECT_FLOAT_EQ(plugin->parameterFloat(first, index), movedValue(*plugin, index));
  }
  plugin->deinstantiate(first);
}

TEST_P(InstanceLifecycleTest, FrameKeepsHostFramebuffersAndViewportAndLeavesNoProgramCurrent) {
  makeHostTargets();
  instance = plugin->instantiate(kViewport);
  ASSERT_TRUE(instance);

  // A host may draw into one framebuffer while reading from another, with a
  // viewport of its choosing.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output.framebufferName());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, otherFramebuffer.framebufferName());
  glViewport(1, 2, kFrameWidth - 3, kFrameHeight - 4);
  ASSERT_EQ(plugin->processFrame(instance, frame.record()), FF_SUCCESS);

  GLint draw = 0, read = 0, program = -1, viewport[4] = {};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(GLuint(draw), output.framebufferName());
  EXPECT_EQ(GLuint(read), otherFramebuffer.framebufferName());
  EXPECT_EQ(program, 0);
  EXPECT_EQ(viewport[0], 1);
  EXPECT_EQ(viewport[1], 2);
  EXPECT_EQ(viewport[2], kFrameWidth - 3);
  EXPECT_EQ(viewport[3], kFrameHeight - 4);
}

TEST_P(InstanceLifecycleTest, DestroyingAnInstanceReleasesEveryGLObjectItMade) {
  makeHostTargets();
  const GLObjectCensus before = GLObjectCensus::take();

  instance = plugin->instantiate(kViewport);
  ASSERT_TRUE(instance);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(hostkit::runHostFrame(*plugin, instance, frame, output), FF_SUCCESS);
  const GLObjectCensus alive = GLObjectCensus::take();
  // Proves the census sees what the plug-in makes, so an empty difference below means something.
  EXPECT_NE(alive.addedSince(before), "");

  EXPECT_EQ(plugin->deinstantiate(instance), FF_SUCCESS);
  EXPECT_EQ(GLObjectCensus::take().addedSince(before), "");
}

TEST_P(InstanceLifecycleTest, ReleaseIsCompleteForEachOfTwoInstancesInOneContext) {
  makeHostTargets();
  const GLObjectCensus before = GLObjectCensus::take();

  PluginInstance first = plugin->instantiate(kViewport);
  ASSERT_TRUE(first);
  instance = plugin->instantiate(kViewport);
  ASSERT_TRUE(instance);
  ASSERT_EQ(hostkit::runHostFrame(*plugin, first, frame, output), FF_SUCCESS);
  ASSERT_EQ(hostkit::runHostFrame(*plugin, instance, frame, output), FF_SUCCESS);

  // The survivor still draws after the first one went away: programs are
  // shared per context, and the first release must not take them along.
  EXPECT_EQ(plugin->deinstantiate(first), FF_SUCCESS);
  output.clear(0, 0, 0, 0);
  ASSERT_EQ(hostkit::runHostFrame(*plugin, instance, frame, output), FF_SUCCESS);
  if (GetParam().drawsInputUnchanged) {
    EXPECT_EQ(firstDifference(output.readRGBA8(), blockPictureRGBA8(kFrameWidth, kFrameHeight), 1), -1);
  }

  EXPECT_EQ(plugin->deinstantiate(instance), FF_SUCCESS);
  EXPECT_EQ(GLObjectCensus::take().addedSince(before), "");
}

INSTANTIATE_TEST_SUITE_P(Modules, InstanceLifecycleTest, ::testing::ValuesIn(kAllModules),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace instancetest
