// What the performer's pictures show over a whole routine: a figure on a
// clear background, opaque inside with soft premultiplied edges, that walks
// across the picture, turns (and so changes width) and raises its arms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/vyxhost/support/Pictures.h"
#include "vyxhost/performer/Choreography.h"
#include "vyxhost/performer/Performer.h"
#include "vyxhost/performer/Skeleton.h"

namespace {

using namespace vyxhost::performer;
using vyxhost::Image;
using vyxhosttest::alphaAt;

constexpr int kWidth = 320, kHeight = 180;
// The walking test also uses this as the number of frames in one second, casting it to int, so it
// has to stay a whole number.
constexpr double kFps = 10.0;
// Rounding keeps a product that lands just under a whole number from losing a frame. Frames run
// from 0 to kFrames - 1, so the instant at which the routine ends is not among them.
const int kFrames = static_cast<int>(std::lround(kRoutineSeconds * kFps));

// Keeps the motion and pose beside the picture of the same instant, so a test can choose frames by
// what the figure is meant to be doing and then measure what was drawn.
struct Frame {
  double seconds;
  PerformerMotion motion;
  PosedFigure figure;
  Image image;
};

// Mean of the pixel centres weighted by alpha, so soft edge pixels pull less than opaque ones. Two
// opaque pixels in columns 2 and 3 give (2.5 + 3.5) / 2 = 3.0. A fully clear picture gives -1,
// which no drawn picture can produce.
double centroidX(const Image& image) {
  double sum = 0, weight = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      sum += (x + 0.5) * alphaAt(image, x, y);
      weight += alphaAt(image, x, y);
    }
  return weight > 0 ? sum / weight : -1;
}

// Rows count downwards, so a smaller result means a higher reach. Soft edge pixels are passed
// over, and a picture with no opaque pixel gives its height, one past the last row.
int topmostOpaqueRow(const Image& image) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (alphaAt(image, x, y) == 255) return y;
  return image.height;
}

// Columns from the first to the last at least half-covered pixel of a row.
int rowWidth(const Image& image, int y) {
  // Gaps between the two ends count towards the width, so arms hanging clear of the torso still
  // widen the row. Pixels covered at columns 100-104 and 110-119 give 119 - 100 + 1 = 20, although
  // only 15 are covered.
  int first = -1, last = -1;
  for (int x = 0; x < image.width; ++x)
    if (alphaAt(image, x, y) >= 128) {
      if (first < 0) first = x;
      last = x;
    }
  return first < 0 ? 0 : last - first + 1;
}

// Averages the torso's corners in picture coordinates. The fixed divisor makes this a mean only
// while the torso has four points.
Vec2 torsoCentre(const PosedFigure& figure) {
  for (const BodyPart& part : figure)
    if (part.id == BodyPartId::Torso) {
      Vec2 c;
      for (const Vec2& p : part.points) c.x += p.x / 4, c.y += p.y / 4;
      return c;
    }
  // Unlike FAIL(), this can be used in a function that returns a value. It marks the test failed
  // and lets it carry on.
  ADD_FAILURE() << "no torso";
  return {};
}

// One routine rendered once for the whole suite.
class PerformerPictureTest : public testing::Test {
 protected:
  // GoogleTest calls this once before the suite's first test. The tests then share the frames and
  // must only read them.
  static void SetUpTestSuite() {
    frames = new std::vector<Frame>(kFrames);
    const Stage stage = stageFor(kWidth, kHeight);
    for (int n = 0; n < kFrames; ++n) {
      Frame& f = (*frames)[n];
      f.seconds = n / kFps;
      // The second argument is the length of the walking range measured in figure heights, so it
      // does not depend on the picture's size.
      f.motion = motionAt(f.seconds, (stage.rightX - stage.leftX) / stage.figureHeight);
      f.figure = poseFigure(f.motion, stage);
      // The picture is drawn from the time alone, while the motion and figure above are worked out
      // separately for the same time and stage. Tests that compare them rely on both routes
      // agreeing.
      drawPerformer(f.seconds, kWidth, kHeight, f.image);
    }
  }
  static void TearDownTestSuite() {
    delete frames;
    frames = nullptr;
  }
  // The frame that best matches `score` (highest wins).
  template <class Score>
  static const Frame& best(Score score) {
    // The earliest frame wins a tie. The result is dereferenced unchecked, so the routine must
    // hold at least one frame.
    return *std::max_element(frames->begin(), frames->end(),
                             [&](const Frame& a, const Frame& b) { return score(a) < score(b); });
  }
  static std::vector<Frame>* frames;
};
std::vector<Frame>* PerformerPictureTest::frames = nullptr;

TEST_F(PerformerPictureTest, FigureIsOpaqueInsideOnAClearBackground) {
  const Stage stage = stageFor(kWidth, kHeight);
  for (const Frame& f : *frames) {
    const Vec2 torso = torsoCentre(f.figure);
    // The cast picks the pixel that contains the point: x = 160.7 lies in column 160, which spans
    // 160 to 161.
    EXPECT_EQ(alphaAt(f.image, static_cast<int>(torso.x), static_cast<int>(torso.y)), 255)
        << "torso centre at " << f.seconds << " s";
    // Away from the figure (well beyond arm's reach of the pelvis, or below
    // the soles) nothing is drawn.
    const double pelvisX = stage.leftX + (stage.rightX - stage.leftX) * f.motion.across;
    // Counting first and checking once gives one message per frame instead of up to 57,600.
    int stray = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool away = std::fabs(x + 0.5 - pelvisX) > 0.7 * stage.figureHeight || y > stage.groundY + 2;
        stray += away && alphaAt(f.image, x, y) != 0;
      }
    EXPECT_EQ(stray, 0) << "at " << f.seconds << " s";
    EXPECT_EQ(alphaAt(f.image, 0, 0), 0);
    EXPECT_EQ(alphaAt(f.image, kWidth - 1, kHeight - 1), 0);
  }
}

TEST_F(PerformerPictureTest, OutlineIsSoftAndColoursArePremultiplied) {
  for (const Frame& f : *frames) {
    int outline = 0, softOutline = 0, overAlpha = 0, darkOpaque = 0;
    // The border pixels are left out so that all four neighbours read below lie inside the
    // picture.
    for (int y = 1; y < kHeight - 1; ++y)
      for (int x = 1; x < kWidth - 1; ++x) {
        const std::uint8_t* p = f.image.pixel(x, y);
        // With premultiplied colour no channel may exceed alpha, so (200, 0, 0, 128) would be
        // counted. A pixel adds one however many channels break the rule.
        overAlpha += p[0] > p[3] || p[1] > p[3] || p[2] > p[3];
        // Opaque pixels are bright enough for a luma key to find.
        const double luma = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        // Only opaque pixels are judged, because premultiplying darkens a partly covered one. The
        // limit is 63.75 on the 0-255 scale.
        darkOpaque += p[3] == 255 && luma < 0.25 * 255;
        // Drawn pixels next to a clear one lie on the outline.
        const bool besideClear = alphaAt(f.image, x - 1, y) == 0 || alphaAt(f.image, x + 1, y) == 0 ||
                                 alphaAt(f.image, x, y - 1) == 0 || alphaAt(f.image, x, y + 1) == 0;
        if (p[3] > 0 && besideClear) {
          ++outline;
          softOutline += p[3] < 255;
        }
      }
    EXPECT_EQ(overAlpha, 0) << "at " << f.seconds << " s";
    EXPECT_EQ(darkOpaque, 0) << "at " << f.seconds << " s";
    ASSERT_GT(outline, 0) << "at " << f.seconds << " s";
    // Up to a tenth of the outline may be fully opaque: of 400 outline pixels, more than 360 must
    // be partial.
    EXPECT_GT(softOutline, 0.9 * outline) << "at " << f.seconds << " s";
  }
}

TEST_F(PerformerPictureTest, CoversASensibleShareOfThePicture) {
  for (const Frame& f : *frames) {
    long covered = 0;
    // Starts at the first pixel's alpha byte and steps over four bytes at a time. Any non-zero
    // alpha counts as a whole pixel, so the limits below amount to 1,728 and 14,400 pixels.
    for (std::size_t i = 3; i < f.image.rgba.size(); i += 4) covered += f.image.rgba[i] > 0;
    const double share = static_cast<double>(covered) / (kWidth * kHeight);
    EXPECT_GT(share, 0.03) << "at " << f.seconds << " s";
    EXPECT_LT(share, 0.25) << "at " << f.seconds << " s";
  }
}

TEST_F(PerformerPictureTest, WalkingMovesTheCentroidTheWayTheFigureFaces) {
  int walkingStarts = 0;
  // Stops one second short of the end so that the later frame of each pair exists.
  for (int n = 0; n + static_cast<int>(kFps) < kFrames; ++n) {
    const Frame& from = (*frames)[n];
    const Frame& to = (*frames)[n + static_cast<int>(kFps)];
    // Only windows spent walking at full speed throughout.
    if (from.motion.walkAmount < 1.0 || to.motion.walkAmount < 1.0) continue;
    ++walkingStarts;
    // The sine of the heading is positive when facing right and negative when facing left, so the
    // product is positive only if movement and facing agree. Moving -40 pixels with a sine of -1
    // gives 40, which passes the limit of 25.6.
    const double moved = centroidX(to.image) - centroidX(from.image);
    const double facing = std::sin(from.motion.heading);
    EXPECT_GT(moved * facing, 0.08 * kWidth) << "one second from " << from.seconds << " s";
  }
  // Without this the test would pass unchecked if every window were skipped.
  EXPECT_GT(walkingStarts, 20);
}

TEST_F(PerformerPictureTest, RaisedArmsReachAboveTheHead) {
  const Frame& up = best([](const Frame& f) { return f.motion.armRaise[0] + f.motion.armRaise[1]; });
  // Subtracting the cosine's size favours a side-on frame among those with both arms down.
  const Frame& down = best([](const Frame& f) {
    return -(f.motion.armRaise[0] + f.motion.armRaise[1]) - std::fabs(std::cos(f.motion.heading));
  });
  ASSERT_GT(up.motion.armRaise[0], 0.99);
  ASSERT_LT(down.motion.armRaise[0] + down.motion.armRaise[1], 0.01);
  const Stage stage = stageFor(kWidth, kHeight);
  EXPECT_LT(topmostOpaqueRow(up.image), topmostOpaqueRow(down.image) - 0.05 * stage.figureHeight)
      << "arms up at " << up.seconds << " s, down at " << down.seconds << " s";

  // A single arm raised forward while walking also reaches above the head.
  const Frame& oneArm =
      best([](const Frame& f) { return std::fabs(f.motion.armRaise[1] - f.motion.armRaise[0]) * f.motion.walkAmount; });
  // A difference this large rules out frames with both arms raised, where the two values nearly
  // cancel.
  ASSERT_GT(std::fabs(oneArm.motion.armRaise[1] - oneArm.motion.armRaise[0]), 0.99);
  EXPECT_LT(topmostOpaqueRow(oneArm.image), topmostOpaqueRow(down.image) - 0.05 * stage.figureHeight)
      << "one arm up at " << oneArm.seconds << " s";
}

TEST_F(PerformerPictureTest, FigureIsWiderFacingTheViewerThanInProfile) {
  const Frame& facing = best([](const Frame& f) { return std::cos(f.motion.heading); });
  // Either profile will do, hence the absolute value. Raised arms lower the score because they
  // would change the width measured at the chest.
  const Frame& profile = best([](const Frame& f) {
    return std::fabs(std::sin(f.motion.heading)) - f.motion.armRaise[0] - f.motion.armRaise[1];
  });
  // These two checks hold the chosen frames to within about 18 degrees of facing the viewer and
  // about 8 degrees of side-on.
  ASSERT_GT(std::cos(facing.motion.heading), 0.95);
  ASSERT_GT(std::fabs(std::sin(profile.motion.heading)), 0.99);
  // Measured across the chest, where the arms hang beside the torso.
  const int facingWidth = rowWidth(facing.image, static_cast<int>(torsoCentre(facing.figure).y));
  const int profileWidth = rowWidth(profile.image, static_cast<int>(torsoCentre(profile.figure).y));
  EXPECT_GT(facingWidth, 1.5 * profileWidth)
      << "facing at " << facing.seconds << " s, profile at " << profile.seconds << " s";

  // And the width changes smoothly through the turn, without a jump.
  for (int n = 1; n < kFrames; ++n) {
    const Frame& a = (*frames)[n - 1];
    const Frame& b = (*frames)[n];
    // Leaves only pairs in which the figure stands still, a tenth of a second apart.
    if (a.motion.walkAmount > 0 || b.motion.walkAmount > 0) continue;
    const int wa = rowWidth(a.image, static_cast<int>(torsoCentre(a.figure).y));
    const int wb = rowWidth(b.image, static_cast<int>(torsoCentre(b.figure).y));
    EXPECT_LE(std::abs(wa - wb), 0.15 * stageFor(kWidth, kHeight).figureHeight)
        << "between " << a.seconds << " and " << b.seconds << " s";
  }
}

}  // namespace
