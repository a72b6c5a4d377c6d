// --key background on ground truth: the built-in performer composited over a
// textured stage with sensor noise, a slow drift of the light and a static
// prop, keyed after the empty stage's opening frames; the key must find the
// performer's true alpha and leave the stage alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "vyxhost/BackgroundKey.h"
#include "vyxhost/FrameSource.h"
#include "vyxhost/performer/Performer.h"

namespace {

using vyxhost::BackgroundKeySettings;
using vyxhost::BackgroundModel;
using vyxhost::FrameSource;
using vyxhost::Image;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr double kFps = 30.0;
constexpr long kLearnFrames = 30;
constexpr long kKeyedFrames = 60;

// A fixed camera on a stage: the empty stage for the learning frames, then
// the performer in front of it. Keeps the performer's true alpha of the last
// frame it delivered.
class StageSource final : public FrameSource {
 public:
  StageSource() : noise(20261218) {}

  int width() const override { return kWidth; }
  int height() const override { return kHeight; }
  double fps() const override { return kFps; }
  long frameCount() const override { return kLearnFrames + kKeyedFrames; }
  bool hasAlpha() const override { return false; }

  bool next(Image& frame, std::string& error) override {
    error.clear();
    if (delivered == frameCount()) return false;
    drawStage(frame);
    trueAlpha.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    if (delivered >= kLearnFrames) addPerformer(frame, static_cast<double>(delivered - kLearnFrames) / kFps);
    ++delivered;
    return true;
  }

  std::vector<std::uint8_t> trueAlpha;
  long delivered = 0;

 private:
  // A coloured texture, a prop (a dark crate and a lamp) that never moves,
  // the light brightening by 6 % over the clip and noise of about 2.5 levels.
  void drawStage(Image& frame) {
    frame.resize(kWidth, kHeight);
    std::normal_distribution<float> grain(0.0f, 2.5f);
    const float light = 1.0f + 0.06f * static_cast<float>(delivered) / static_cast<float>(frameCount());
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        float rgb[3] = {
            110.0f + 40.0f * std::sin(x / 23.0f) * std::cos(y / 17.0f),
            100.0f + 35.0f * std::sin((x + y) / 31.0f),
            90.0f + (((x / 40) + (y / 40)) % 2 ? 30.0f : -30.0f),
        };
        const bool crate = x >= 60 && x < 180 && y >= 230 && y < 340;
        const bool lamp = std::hypot(x - 560.0f, y - 90.0f) < 28.0f;
        if (crate) rgb[0] = 70.0f + 10.0f * ((y / 12) % 2), rgb[1] = 50.0f, rgb[2] = 40.0f;
        if (lamp) rgb[0] = 230.0f, rgb[1] = 220.0f, rgb[2] = 160.0f;
        std::uint8_t* pixel = frame.pixel(x, y);
        for (int channel = 0; channel < 3; ++channel)
          pixel[channel] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb[channel] * light + grain(noise), 0.0f, 255.0f)));
        pixel[3] = 255;
      }
    }
  }

  void addPerformer(Image& frame, double seconds) {
    vyxhost::performer::drawPerformer(seconds, kWidth, kHeight, performer);
    for (std::size_t index = 0; index < trueAlpha.size(); ++index) {
      const std::uint8_t* figure = &performer.rgba[index * 4];
      std::uint8_t* pixel = &frame.rgba[index * 4];
      const unsigned keep = 255u - figure[3];
      for (int channel = 0; channel < 3; ++channel)
        pixel[channel] = static_cast<std::uint8_t>(figure[channel] + (pixel[channel] * keep + 127) / 255);
      trueAlpha[index] = figure[3];
    }
  }

  std::mt19937 noise;
  Image performer;
};

struct ModelCase {
  const char* name;
  BackgroundModel model;
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class BackgroundKeyTest : public testing::TestWithParam<ModelCase> {};

TEST_P(BackgroundKeyTest, FindsThePerformerAndLeavesTheStageOnEveryFrame) {
  if (!vyxhost::backgroundKeyAvailable()) GTEST_SKIP() << "built without OpenCV (libopencv-video-dev)";
  auto stageOwned = std::make_unique<StageSource>();
  StageSource* stage = stageOwned.get();
  std::unique_ptr<FrameSource> source = std::move(stageOwned);
  BackgroundKeySettings settings;
  settings.model = GetParam().model;
  settings.learnFrames = kLearnFrames;
  vyxhost::Failure failure;
  ASSERT_TRUE(vyxhost::applyBackgroundKey(settings, source, failure)) << failure.message;
  EXPECT_EQ(source->frameCount(), kKeyedFrames);
  EXPECT_TRUE(source->hasAlpha());

  Image keyed;
  std::string error;
  long frames = 0;
  while (source->next(keyed, error)) {
    ++frames;
    // The learning frames were consumed: the first keyed frame is the first with the performer.
    ASSERT_EQ(stage->delivered, kLearnFrames + frames);
    long both = 0, either = 0, stagePixels = 0, stageKeyed = 0;
    for (std::size_t index = 0; index < stage->trueAlpha.size(); ++index) {
      const std::uint8_t truth = stage->trueAlpha[index];
      const bool key = keyed.rgba[index * 4 + 3] >= 128;
      both += key && truth >= 128;
      either += key || truth >= 128;
      stagePixels += truth == 0;
      stageKeyed += key && truth == 0;
    }
    ASSERT_GT(either, 0) << "frame " << frames;
    const double overlap = static_cast<double>(both) / either;
    const double stageShare = static_cast<double>(stageKeyed) / stagePixels;
    EXPECT_GE(overlap, 0.85) << "frame " << frames;
    EXPECT_LE(stageShare, 0.01) << "frame " << frames;
  }
  EXPECT_EQ(error, "");
  EXPECT_EQ(frames, kKeyedFrames);
}

INSTANTIATE_TEST_SUITE_P(Models, BackgroundKeyTest,
                         testing::Values(ModelCase{"mog2", BackgroundModel::Mog2},
                                         ModelCase{"knn", BackgroundModel::Knn}),
                         [](const testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

}  // namespace
