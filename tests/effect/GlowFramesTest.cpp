// GlowFigures frames through the built module: the colour deep inside and far
// outside the figure, the blend with the input, the grid, and the hue that
// steps with the host's bars.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/effect/GlowHost.h"
#include "tests/effect/GlowReference.h"

namespace glowtest {
namespace {

// Wide and low: the analysis fields are 480 texels wide and follow the
// output's aspect, so a low output keeps them small.
constexpr int kWidth = 120;
constexpr int kHeight = 8;
constexpr int kWarmUpFrames = 3;  // the temporal passes filter from the third frame on

// An opaque picture everywhere: every cell samples deep inside the figure.
Picture opaqueEverywhere() { return uniformPicture(kWidth, kHeight, 0.2f, 0.5f, 0.7f, 1.0f); }

// Which cell of a cols x rows grid a pixel centre falls in.
int cellOf(int pixel, int size, int count) { return int(std::floor((pixel + 0.5f) / float(size) * float(count))); }

// Deep inside the figure only the faint fill shows: the neon colour times
// 0.12 * 1.35 at coverage 0.12.
void expectFillColour(const GlowRig& rig, const Picture& picture, float hue, float cycle, float bars) {
  for (int y = 0; y < rig.height(); ++y) {
    for (int x = 0; x < rig.width(); ++x) {
      const Texel t = rig.at(picture, x, y);
      const Vec3 neon = neonColour(cellOf(x, rig.width(), 6), cellOf(y, rig.height(), 2), hue, cycle, bars);
      SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
      ASSERT_NEAR(t.a, 0.12f, 1e-4f);
      ASSERT_NEAR(t.r, neon[0] * 0.162f * 0.12f, 1e-4f);
      ASSERT_NEAR(t.g, neon[1] * 0.162f * 0.12f, 1e-4f);
      ASSERT_NEAR(t.b, neon[2] * 0.162f * 0.12f, 1e-4f);
    }
  }
}

TEST_F(GlowModuleTest, DeepInsideAnOpaqueFigureOnlyTheNeonFillShows) {
  GlowRig rig(kWidth, kHeight);
  ASSERT_TRUE(rig.ok());
  ASSERT_TRUE(rig.setInput(opaqueEverywhere()));
  rig.frames(kWarmUpFrames);
  expectFillColour(rig, rig.read(), 0.46f, 0.3f, 0.0f);

  for (const float hue : {0.0f, 0.8f}) {
    SCOPED_TRACE("Hue " + std::to_string(hue));
    rig.set(kHue, hue);
    rig.frames(1);
    expectFillColour(rig, rig.read(), hue, 0.3f, 0.0f);
  }
}

TEST_F(GlowModuleTest, HueStepsByCycleTimesPointTwoNineOnEveryNewBar) {
  GlowRig rig(kWidth, kHeight);
  ASSERT_TRUE(rig.ok());
  ASSERT_TRUE(rig.setInput(opaqueEverywhere()));
  rig.set(kCycle, 1.0f);
  rig.frames(kWarmUpFrames, 0.2f);

  // Bar phases as the host sends them; a fall from near 1 to near 0 is a new bar.
  const struct {
    float phase;
    float bars;
  } steps[] = {{0.5f, 0}, {0.9f, 0}, {0.1f, 1}, {0.7f, 1}, {0.97f, 1}, {0.02f, 2}};
  for (const auto& step : steps) {
    SCOPED_TRACE("phase " + std::to_string(step.phase));
    rig.frames(1, step.phase);
    expectFillColour(rig, rig.read(), 0.46f, 1.0f, step.bars);
  }

  // Cycle scales the step; 0 keeps the base hue whatever the bar count.
  for (const float cycle : {0.0f, 2.0f}) {
    SCOPED_TRACE("Cycle " + std::to_string(cycle));
    rig.set(kCycle, cycle);
    rig.frames(1, 0.3f);
    expectFillColour(rig, rig.read(), 0.46f, cycle, 2.0f);
  }
}

TEST_F(GlowModuleTest, FarOutsideTheFigureTheOutputIsTransparentForEveryLineWidth) {
  GlowRig rig(kWidth, kHeight);
  ASSERT_TRUE(rig.ok());
  ASSERT_TRUE(rig.setInput(uniformPicture(kWidth, kHeight, 0.0f, 0.0f, 0.0f, 0.0f)));
  rig.frames(kWarmUpFrames);

  // Thin lines once lit everything outside the outline band.
  for (const float line : {0.0f, 0.03f, 0.05f, 0.06f, 0.85f, 1.0f}) {
    SCOPED_TRACE("Line " + std::to_string(line));
    rig.set(kLine, line);
    rig.frames(1);
    const Picture picture = rig.read();
    float brightest = 0.0f;
    for (const float channel : picture) brightest = std::fmax(brightest, std::fabs(channel));
    EXPECT_LT(brightest, 1e-4f);
  }
}

// A straight-coloured picture of 2x2 blocks with alpha 0, 0.25, 0.5 and 1.
Picture blocksWithSoftAlpha() {
  Picture picture;
  const float alphas[] = {0.0f, 0.25f, 0.5f, 1.0f};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int block = (x / 2 + y / 2);
      const float a = alphas[block % 4];
      const float r = float(block % 5) / 4.0f, g = float(block % 3) / 2.0f, b = float(block % 7) / 6.0f;
      picture.insert(picture.end(), {r * a, g * a, b * a, a});
    }
  }
  return picture;
}

TEST_F(GlowModuleTest, MixZeroGivesTheInputBack) {
  GlowRig rig(kWidth, kHeight);
  ASSERT_TRUE(rig.ok());
  const Picture input = blocksWithSoftAlpha();
  ASSERT_TRUE(rig.setInput(input));
  rig.set(kMix, 0.0f);
  rig.frames(kWarmUpFrames);
  const Picture output = rig.read();
  ASSERT_EQ(output.size(), input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // The edge-stabilised copy of the input is 8-bit.
    ASSERT_NEAR(output[i], input[i], 1.5f / 255.0f) << "channel " << i;
  }
}

// An opaque upright bar in the middle of a wide picture: each cell shows it
// with two outline edges.
Picture centreBar(int width, int height) {
  Picture picture;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float a = std::fabs(x + 0.5f - width * 0.5f) < width * 0.05f ? 1.0f : 0.0f;
      picture.insert(picture.end(), {0.5f * a, 0.5f * a, 0.5f * a, a});
    }
  }
  return picture;
}

int litRunsAlongRow(const GlowRig& rig, const Picture& picture, int y) {
  int runs = 0;
  bool lit = false;
  for (int x = 0; x < rig.width(); ++x) {
    const bool now = rig.at(picture, x, y).a > 0.5f;
    if (now && !lit) ++runs;
    lit = now;
  }
  return runs;
}

TEST_F(GlowModuleTest, ColsRoundsToTheNearestWholeNumberOfCopies) {
  const int width = 240, height = 8;
  const struct {
    float cols;
    int copies;
  } cases[] = {{5.4f, 5}, {5.5f, 6}, {1.0f, 1}, {3.49f, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE("Cols " + std::to_string(c.cols));
    GlowRig rig(width, height);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.setInput(centreBar(width, height)));
    rig.set(kCols, c.cols);
    rig.set(kRows, 1.0f);
    rig.set(kScale, 1.0f);
    rig.frames(kWarmUpFrames);
    // Each copy of the bar crosses the row with its left and its right outline.
    EXPECT_EQ(litRunsAlongRow(rig, rig.read(), height / 2), 2 * c.copies);
  }
}

}  // namespace
}  // namespace glowtest
