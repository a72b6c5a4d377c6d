// Every debris material at full amount over ten seconds of the built-in
// performer, through the built plug-in as a host runs it: every frame is
// finite, valid premultiplied colour, leaves the host's GL state as it was,
// and once running the frames make no GL objects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/HostFrame.h"
#include "hostkit/OutputTarget.h"
#include "tests/driver/GLStateSnapshot.h"
#include "tests/instance/support/GLObjectCensus.h"
#include "vyxhost/FrameSource.h"
#include "vyxhost/HostFrames.h"
#include "vyxhost/PluginSession.h"

namespace {

// Wide and low: the analysis fields follow the output's aspect (480 x 32
// here) and the piece renderer costs every output pixel a loop over all
// pieces, so a small wide output keeps 300 frames quick on a software
// rasteriser.
constexpr int kOutputWidth = 240;
constexpr int kOutputHeight = 16;
constexpr int kFrames = 300;
constexpr int kSteadyFrom = 10;

const char* const kMaterials[] = {"Fragment", "Solid", "Leaf Paper", "Water",     "Viscous",
                                  "Gas Fire", "Light", "Sparks",     "Sand Dust", "Digital"};

// The first texel that is not finite or not premultiplied, or "" when none is.
std::string firstInvalidTexel(const std::vector<float>& texels) {
  for (std::size_t i = 0; i + 3 < texels.size(); i += 4) {
    const float alpha = texels[i + 3];
    bool valid = std::isfinite(alpha) && alpha >= 0.0f && alpha <= 1.0f;
    for (std::size_t c = 0; c < 3 && valid; ++c)
      valid = std::isfinite(texels[i + c]) && texels[i + c] >= 0.0f && texels[i + c] <= alpha + 1e-6f;
    if (!valid) {
      return "texel " + std::to_string(i / 4) + ": " + std::to_string(texels[i]) + " " + std::to_string(texels[i + 1]) +
             " " + std::to_string(texels[i + 2]) + " " + std::to_string(alpha);
    }
  }
  return "";
}

class DebrisMaterialFramesTest : public testing::TestWithParam<const char*> {};

TEST_P(DebrisMaterialFramesTest, TenSecondsOfThePerformerStayValidAndMakeNothingOnceRunning) {
  vyxhost::PluginSession session;
  vyxhost::Failure failure;
  ASSERT_TRUE(session.load(VYX_GLOWFIGURES_PATH, failure)) << failure.message;
  ASSERT_TRUE(session.createInstance({kOutputWidth, kOutputHeight}, failure)) << failure.message;
  vyxhost::PluginDescription description;
  ASSERT_TRUE(session.describe(description, failure)) << failure.message;
  std::vector<vyxhost::ParameterSetting> settings;
  ASSERT_TRUE(vyxhost::collectSettings(description.parameters, "", {std::string("Material=") + GetParam(), "Debris=1"},
                                       settings, failure))
      << failure.message;
  ASSERT_TRUE(session.apply(settings, failure)) << failure.message;

  vyxhost::SourceOptions options;
  options.width = kOutputWidth;
  options.height = kOutputHeight;
  options.frames = kFrames;
  const std::unique_ptr<vyxhost::FrameSource> performer = vyxhost::openPerformerSource(options);
  vyxhost::HostFrames frames;
  ASSERT_TRUE(frames.create({kOutputWidth, kOutputHeight}, {kOutputWidth, kOutputHeight}, false));
  // A float output, so a value out of range or not finite would show.
  hostkit::OutputTarget output;
  ASSERT_TRUE(output.create(kOutputWidth, kOutputHeight, GL_RGBA32F));

  vyxhost::Image picture;
  std::string error;
  instancetest::GLObjectCensus steady;
  for (int frame = 0; frame < kFrames; ++frame) {
    ASSERT_TRUE(performer->next(picture, error)) << "frame " << frame << ": " << error;
    ASSERT_TRUE(frames.upload(picture));
    hostkit::FrameSettings frameSettings;
    frameSettings.hostTime = frame / performer->fps();
    output.bindAsHostOutput();
    const drivertest::GLStateSnapshot before = drivertest::GLStateSnapshot::take();
    ASSERT_EQ(hostkit::runHostFrame(session.library(), session.instance(), frames.frameInput(), output, frameSettings),
              FF_SUCCESS)
        << "frame " << frame;
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
    drivertest::expectSameHostState(before, drivertest::GLStateSnapshot::take(), "frame " + std::to_string(frame));
    ASSERT_EQ(firstInvalidTexel(output.readFloat()), "") << "frame " << frame;
    if (frame == kSteadyFrom) steady = instancetest::GLObjectCensus::take();
  }
  const instancetest::GLObjectCensus atEnd = instancetest::GLObjectCensus::take();
  EXPECT_EQ(atEnd.addedSince(steady), "");
  EXPECT_EQ(atEnd.total(), steady.total());

  output.release();
  frames.release();
  session.close();
}

INSTANTIATE_TEST_SUITE_P(Materials, DebrisMaterialFramesTest, testing::ValuesIn(kMaterials),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name;
                           for (const char* c = info.param; *c; ++c)
                             if (*c != ' ') name += *c;
                           return name;
                         });

}  // namespace
