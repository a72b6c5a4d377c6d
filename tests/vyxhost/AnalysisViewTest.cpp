// --view (the plug-in's FX_DEBUG_VIEW): the picture is what the analysis
// sees, opaque grey levels that follow the performer's key.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/vyxhost/support/Pictures.h"
#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/FrameSource.h"

namespace {

using vyxhost::Image;
using vyxhosttest::RunResult;
using vyxhosttest::runInProcess;
using vyxhosttest::TemporaryFolder;

// The mask test compares the render with the performer pixel by pixel, so these must agree with
// the literal 160x90 in renderView and its frame count.
constexpr int kWidth = 160;
constexpr int kHeight = 90;
constexpr int kFrames = 6;

// The performer's own picture of the last frame rendered.
Image performerFrame() {
  vyxhost::SourceOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.frames = kFrames;
  const std::unique_ptr<vyxhost::FrameSource> performer = vyxhost::openPerformerSource(options);
  Image picture;
  std::string error;
  // Each call overwrites `picture`, so the loop leaves the sixth frame in it. EXPECT_TRUE, not
  // ASSERT_TRUE, because gtest's fatal assertions need a function that returns void.
  for (int frame = 0; frame < kFrames; ++frame) EXPECT_TRUE(performer->next(picture, error)) << error;
  return picture;
}

// Whether every pixel within `radius` of (x, y) has this alpha.
bool surroundedBy(const Image& picture, int x, int y, int radius, int alpha) {
  // Radius 2 checks a 5x5 window, radius 4 a 9x9 one. Positions past the border are clamped onto
  // it: at x = 0 the offsets -2 and -1 both read column 0, so border pixels are judged by the
  // picture they have.
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const int sx = std::clamp(x + dx, 0, picture.width - 1);
      const int sy = std::clamp(y + dy, 0, picture.height - 1);
      // An exact match, so a single half-transparent edge pixel in the window is enough to say no.
      if (picture.pixel(sx, sy)[3] != alpha) return false;
    }
  return true;
}

// Renders kFrames frames and returns the last one decoded, to pair with performerFrame. The mask
// test reads both at the same coordinates, which relies on the single full-scale cell set here.
Image renderView(const std::string& view, TemporaryFolder& folder) {
  const RunResult run = runInProcess({"render", "--view", view, "--size", "160x90", "--frames", std::to_string(kFrames),
                                    "--set", "Cols=1", "--set", "Rows=1", "--set", "Scale=1", "-o", view + ".png"},
                                   folder.path());
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<Image> frames = vyxhosttest::decodeAllFrames(folder.file(view + ".png"));
  // A render without frames gives an empty Image; callers assert its size before they read pixels.
  return frames.empty() ? Image{} : frames.back();
}

TEST(AnalysisView, MaskShowsTheKeyOfThePerformer) {
  TemporaryFolder folder;
  const Image mask = renderView("mask", folder);
  ASSERT_EQ(mask.width, kWidth);
  ASSERT_EQ(mask.height, kHeight);
  const Image performer = performerFrame();
  // Pixels are sorted into clearly inside and clearly outside the figure. Those near its outline
  // fall in neither group and are checked only for being opaque and grey.
  int inside = 0, insideBright = 0, outside = 0, outsideDark = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t* level = mask.pixel(x, y);
      ASSERT_EQ(level[3], 255) << "opaque at " << x << "," << y;
      ASSERT_TRUE(level[0] == level[1] && level[1] == level[2]) << "grey at " << x << "," << y;
      if (surroundedBy(performer, x, y, 2, 255)) {
        ++inside;
        insideBright += level[0] >= 128;
      } else if (surroundedBy(performer, x, y, 4, 0)) {
        ++outside;
        outsideDark += level[0] <= 32;
      }
    }
  }
  // Without these minimums the shares below would pass on nothing, as 0 >= 0 holds. The shares use
  // integer division, which rounds down: with 51 pixels inside, 51 * 95 / 100 asks for 48 bright
  // ones.
  ASSERT_GT(inside, 50);
  ASSERT_GT(outside, 1000);
  EXPECT_GE(insideBright, inside * 95 / 100) << "of " << inside << " pixels inside the figure";
  EXPECT_GE(outsideDark, outside * 99 / 100) << "of " << outside << " pixels away from it";
}

// Four quarters: coverage, its two blurs and the motion of a walking figure.
TEST(AnalysisView, FieldsShowFourQuartersWithMotion) {
  TemporaryFolder folder;
  const Image fields = renderView("fields", folder);
  ASSERT_EQ(fields.width, kWidth);
  // Highest red level in the 80x45 quarter that starts at (left, top); (80, 45) covers x 80 to 159
  // and y 45 to 89.
  const auto brightest = [&](int left, int top) {
    int most = 0;
    for (int y = top; y < top + kHeight / 2; ++y)
      for (int x = left; x < left + kWidth / 2; ++x) most = std::max(most, int(fields.pixel(x, y)[0]));
    return most;
  };
  // One pixel at the level is enough for each quarter. The large blur gets a lower bar than the
  // small one because spreading a shape wider lowers its peak.
  EXPECT_GE(brightest(0, 0), 200) << "coverage, top left";
  EXPECT_GE(brightest(kWidth / 2, 0), 200) << "small blur, top right";
  EXPECT_GE(brightest(0, kHeight / 2), 64) << "large blur, bottom left";
  EXPECT_GE(brightest(kWidth / 2, kHeight / 2), 16) << "motion, bottom right";
}

// A view the plug-in does not know is said once and the effect is drawn.
TEST(AnalysisView, UnknownViewDrawsTheEffect) {
  TemporaryFolder folder;
  setenv("FX_DEBUG_VIEW", "edges", 1);
  const RunResult run = runInProcess({"render", "--size", "96x24", "--frames", "2", "-o", "effect.png"}, folder.path());
  // Cleared before the first assertion, which may leave the test early, so that later tests in
  // this process don't inherit the view.
  unsetenv("FX_DEBUG_VIEW");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE((run.out + run.err).find("FX_DEBUG_VIEW: unknown view (mask or fields); drawing the effect"),
            std::string::npos)
      << run.out << run.err;
  const Image effect = vyxhosttest::decodeAllFrames(folder.file("effect.png")).back();
  bool someTransparent = false;
  for (std::size_t alpha = 3; alpha < effect.rgba.size(); alpha += 4) someTransparent |= effect.rgba[alpha] < 255;
  EXPECT_TRUE(someTransparent) << "the effect keeps the performer's transparency; a view would be opaque";

  // On the command line the same unknown name is refused with status 2 instead of being passed
  // over.
  EXPECT_EQ(runInProcess({"render", "--view", "edges", "-o", "x.png"}, folder.path()).status, 2);
}

}  // namespace
