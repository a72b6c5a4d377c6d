// Portrait layers of one aspect at four sizes, the smallest narrower than the
// analysis fields: every one gets 480 x 853 fields, and since the blurs
// count in field texels, the outlines cover the same share of the picture at
// every size. Fields cut down to a narrow layer's own width made a 360x640
// layer's outlines about 30 % wider than a 720x1280 layer's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tests/vyxhost/support/PerformerFrames.h"

namespace portraitlayertest {
namespace {

// Late enough for the temporal smoothing to have settled.
constexpr int kFrames = 12;
// Outlines may differ by this share of their coverage between sizes.
constexpr double kMostRelativeDifference = 0.02;

// Share of the last frame's pixels with alpha above one half.
double outlineCoverage(int width, int height) {
  vyxhosttest::PerformerRun run;
  run.pluginPath = VYX_GLOWFIGURES_PATH;
  run.width = width;
  run.height = height;
  run.frames = kFrames;
  run.firstKept = kFrames - 1;
  std::vector<std::uint8_t> pictures;
  vyxhosttest::renderPerformer(run, pictures);
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  EXPECT_EQ(pictures.size(), pixels * 4);
  if (pictures.size() != pixels * 4) return 0.0;
  const std::uint8_t* last = pictures.data();
  std::size_t covered = 0;
  for (std::size_t i = 0; i < pixels; ++i) covered += last[i * 4 + 3] > 127 ? 1 : 0;
  return static_cast<double>(covered) / static_cast<double>(pixels);
}

TEST(PortraitLayer, OutlinesCoverTheSameShareAtEverySize) {
  struct Layer {
    int width, height;
  };
  std::vector<double> coverages;
  for (const Layer layer : {Layer{360, 640}, Layer{540, 960}, Layer{720, 1280}, Layer{1080, 1920}}) {
    const double coverage = outlineCoverage(layer.width, layer.height);
    ASSERT_FALSE(HasFatalFailure());
    std::printf("%dx%d: %.3f %% of the pixels above half alpha\n", layer.width, layer.height, 100.0 * coverage);
    coverages.push_back(coverage);
  }
  const auto [least, most] = std::minmax_element(coverages.begin(), coverages.end());
  ASSERT_GT(*least, 0.0) << "no outline drawn";
  EXPECT_LE(*most / *least - 1.0, kMostRelativeDifference);
}

}  // namespace
}  // namespace portraitlayertest
