// --key background on ground truth: the built-in performer composited over a
// textured stage with sensor noise, a slow drift of the light and a static
// prop, keyed after the empty stage's opening frames; the key must find the
// performer's true alpha and leave the stage alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/Pictures.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/BackgroundKey.h"
#include "vyxhost/FrameSink.h"
#include "vyxhost/FrameSource.h"
#include "vyxhost/performer/Performer.h"

namespace {

using vyxhost::BackgroundKeySettings;
using vyxhost::BackgroundModel;
using vyxhost::FrameSource;
using vyxhost::Image;

constexpr int kStageWidth = 640;
constexpr int kStageHeight = 360;
constexpr double kStageFps = 30.0;
constexpr long kLearnFrames = 30;
constexpr long kKeyedFrames = 60;

// A fixed camera on a stage: the empty stage for the learning frames, then
// the performer in front of it. Keeps the performer's true alpha of the last
// frame it delivered.
class StageSource final : public FrameSource {
 public:
  StageSource() : noise(20261218) {}

  int width() const override { return kStageWidth; }
  int height() const override { return kStageHeight; }
  double fps() const override { return kStageFps; }
  long frameCount() const override { return kLearnFrames + kKeyedFrames; }
  bool hasAlpha() const override { return false; }

  bool next(Image& frame, std::string& error) override {
    error.clear();
    if (delivered == frameCount()) return false;
    drawStage(frame);
    trueAlpha.assign(static_cast<std::size_t>(kStageWidth) * kStageHeight, 0);
    if (delivered >= kLearnFrames) addPerformer(frame, static_cast<double>(delivered - kLearnFrames) / kStageFps);
    ++delivered;
    return true;
  }

  std::vector<std::uint8_t> trueAlpha;
  long delivered = 0;

 private:
  // A coloured texture, a prop (a dark crate and a lamp) that never moves,
  // the light brightening by 6 % over the clip, noise of about 2.5 levels
  // and, as a cheap sensor has them, flares: 0.3 % of the pixels a frame
  // jump by 50 levels, spread over their 3x3 neighbours by the demosaic.
  void drawStage(Image& frame) {
    frame.resize(kStageWidth, kStageHeight);
    std::normal_distribution<float> grain(0.0f, 2.5f);
    std::bernoulli_distribution flare(0.003);
    std::bernoulli_distribution flareUp(0.5);
    std::vector<float> flares(static_cast<std::size_t>(kStageWidth) * kStageHeight, 0.0f);
    for (int y = 1; y + 1 < kStageHeight; ++y)
      for (int x = 1; x + 1 < kStageWidth; ++x) {
        if (!flare(noise)) continue;
        const float spike = flareUp(noise) ? 50.0f : -50.0f;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) flares[static_cast<std::size_t>(y + dy) * kStageWidth + x + dx] = spike;
      }
    const float light = 1.0f + 0.06f * static_cast<float>(delivered) / static_cast<float>(frameCount());
    for (int y = 0; y < kStageHeight; ++y) {
      for (int x = 0; x < kStageWidth; ++x) {
        float rgb[3] = {
            110.0f + 40.0f * std::sin(x / 23.0f) * std::cos(y / 17.0f),
            100.0f + 35.0f * std::sin((x + y) / 31.0f),
            90.0f + (((x / 40) + (y / 40)) % 2 ? 30.0f : -30.0f),
        };
        const bool crate = x >= 60 && x < 180 && y >= 230 && y < 340;
        const bool lamp = std::hypot(x - 560.0f, y - 90.0f) < 28.0f;
        if (crate) rgb[0] = 70.0f + 10.0f * ((y / 12) % 2), rgb[1] = 50.0f, rgb[2] = 40.0f;
        if (lamp) rgb[0] = 230.0f, rgb[1] = 220.0f, rgb[2] = 160.0f;
        const float spike = flares[static_cast<std::size_t>(y) * kStageWidth + x];
        std::uint8_t* pixel = frame.pixel(x, y);
        for (int channel = 0; channel < 3; ++channel) {
          const float value = rgb[channel] * light + grain(noise) + spike;
          pixel[channel] = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
        }
        pixel[3] = 255;
      }
    }
  }

  void addPerformer(Image& frame, double seconds) {
    vyxhost::performer::drawPerformer(seconds, kStageWidth, kStageHeight, performer);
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

struct BackgroundModelCase {
  const char* name;
  BackgroundModel model;
};

void PrintTo(const BackgroundModelCase& c, std::ostream* os) { *os << c.name; }

class BackgroundKeyTest : public testing::TestWithParam<BackgroundModelCase> {};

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
                         testing::Values(BackgroundModelCase{"mog2", BackgroundModel::Mog2},
                                         BackgroundModelCase{"knn", BackgroundModel::Knn}),
                         [](const testing::TestParamInfo<BackgroundModelCase>& info) {
                           return std::string(info.param.name);
                         });

// A wall and a floor seen from a fixed camera, empty for `emptyFrames`
// frames, then with a red figure standing in it for `figureFrames`, as
// scene/0001.png on.
void writeScene(const vyxhosttest::TemporaryFolder& folder, int emptyFrames, int figureFrames) {
  std::filesystem::create_directories(folder.file("scene"));
  std::string error;
  for (int frame = 1; frame <= emptyFrames + figureFrames; ++frame) {
    vyxhost::Image scene = vyxhosttest::solidPicture(96, 54, 150, 130, 110, 255);
    vyxhosttest::fillRect(scene, 0, 30, 96, 24, 90, 110, 70, 255);
    if (frame > emptyFrames) vyxhosttest::fillRect(scene, 40, 10, 16, 36, 230, 60, 50, 255);
    char name[32];
    std::snprintf(name, sizeof name, "scene/%04d.png", frame);
    ASSERT_TRUE(vyxhost::writePngFile(folder.file(name), scene, error)) << error;
  }
}

// From the command line: the learning frames are not rendered, the plug-in
// keys by the alpha vyxhost made, and the mask view shows the figure that
// walked into the empty scene and nothing of the scene.
TEST(BackgroundKeyCommand, RendersTheFramesAfterLearningWithTheFigureAsMask) {
  if (!vyxhost::backgroundKeyAvailable()) GTEST_SKIP() << "built without OpenCV (libopencv-video-dev)";
  vyxhosttest::TemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(writeScene(folder, 8, 4));
  std::filesystem::create_directories(folder.file("mask"));
  const vyxhosttest::RunResult run =
      vyxhosttest::runInProcess({"render", "-i", "scene/%04d.png", "--key", "background", "--key-learn", "8", "--view",
                                 "mask", "-o", "mask/%04d.png"},
                                folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("learned from the first 8 frames"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("; key: background"), std::string::npos) << run.out;
  const std::vector<vyxhost::Image> mask = vyxhosttest::decodeAllFrames(folder.file("mask/%04d.png"));
  ASSERT_EQ(mask.size(), 4u);
  for (const vyxhost::Image& picture : mask) {
    EXPECT_GT(picture.pixel(48, 28)[0], 200) << "inside the figure";
    EXPECT_LT(picture.pixel(10, 20)[0], 40) << "on the wall";
    EXPECT_LT(picture.pixel(85, 45)[0], 40) << "on the floor";
  }
}

// The model's options belong to the background key, and a bad value is the
// user's argument at fault.
TEST(BackgroundKeyCommand, RefusesModelOptionsItCannotUse) {
  const std::vector<std::vector<std::string>> refused = {
      {"--key-learn", "10"},
      {"--key", "luma", "--key-model", "knn"},
      {"--key", "background", "--key-model", "gmm"},
      {"--key", "background", "--key-learn", "-1"},
      {"--key", "background", "--key-threshold", "0"},
  };
  vyxhosttest::TemporaryFolder folder;
  for (const std::vector<std::string>& options : refused) {
    std::vector<std::string> words = {"render", "-o", "never.png"};
    words.insert(words.end(), options.begin(), options.end());
    const vyxhosttest::RunResult run = vyxhosttest::runInProcess(words, folder.path());
    EXPECT_EQ(run.status, 2) << testing::PrintToString(options) << ": " << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("never.png")));
  }
}

// The bench keys its input as the render does and times it beside the plug-in.
TEST(BackgroundKeyCommand, BenchTimesTheKeyedInput) {
  if (!vyxhost::backgroundKeyAvailable()) GTEST_SKIP() << "built without OpenCV (libopencv-video-dev)";
  vyxhosttest::TemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(writeScene(folder, 30, 4));
  const std::vector<std::string> bench = {"bench",    "-i", "scene/%04d.png", "--key", "background", "--size", "96x54",
                                          "--frames", "3",  "--warmup",       "0"};
  const vyxhosttest::RunResult text = vyxhosttest::runInProcess(bench, folder.path());
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("96x54: input decoded and keyed against the background (CPU) "), std::string::npos)
      << text.out;
  std::vector<std::string> json = bench;
  json.push_back("--json");
  const vyxhosttest::RunResult document = vyxhosttest::runInProcess(json, folder.path());
  ASSERT_EQ(document.status, 0) << document.err;
  EXPECT_NE(document.out.find("\"keyed_input_ms\""), std::string::npos) << document.out;
  EXPECT_EQ(vyxhosttest::runInProcess({"bench", "--key", "luma"}, folder.path()).status, 2);
}

}  // namespace
