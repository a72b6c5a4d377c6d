// The built-in performer as a frame source: its size, rate and length from
// the options, frames that depend on the frame's time alone, and its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "vyxhost/FrameSource.h"
#include "vyxhost/performer/Choreography.h"

namespace {

using vyxhost::FrameSource;
using vyxhost::Image;
using vyxhost::openPerformerSource;
using vyxhost::SourceOptions;

// Leaving out the last two arguments asks for the default rate and an endless source, which the
// cases below expect to be reported as 30 fps and -1 frames.
SourceOptions sized(int width, int height, double fps = 0.0, long frames = -1) {
  SourceOptions options;
  options.width = width;
  options.height = height;
  options.fps = fps;
  options.frames = frames;
  return options;
}

// The options passed in, followed by what the source must report for them. A frameCount of -1
// stands for endless and 0 for empty.
struct OptionsCase {
  const char* name;
  SourceOptions options;
  int width, height;
  double fps;
  long frameCount;
};

// GoogleTest finds this through the type's namespace, so it must stay beside the struct. Failures
// then show the case's name rather than its raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class PerformerOptionsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(PerformerOptionsTest, ReportsAndDeliversTheChosenSizeRateAndLength) {
  const OptionsCase& c = GetParam();
  std::unique_ptr<FrameSource> source = openPerformerSource(c.options);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->width(), c.width);
  EXPECT_EQ(source->height(), c.height);
  EXPECT_DOUBLE_EQ(source->fps(), c.fps);
  EXPECT_EQ(source->frameCount(), c.frameCount);
  EXPECT_TRUE(source->hasAlpha());
  // An empty source has no first frame to fetch, so the checks below do not apply to it.
  if (c.frameCount == 0) return;
  Image frame;
  // Starting with text in the string shows that a successful call clears it.
  std::string error = "stale";
  ASSERT_TRUE(source->next(frame, error));
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(frame.width, c.width);
  EXPECT_EQ(frame.height, c.height);
  // Widening before multiplying keeps the byte count out of int arithmetic.
  EXPECT_EQ(frame.rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4);
}

// Width and height fall back separately, so 64x0 becomes 64x720. For the frame count zero and
// negative differ: 0 stays an empty source, while -7 is reported as -1. The case names become part
// of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PerformerOptionsTest,
    testing::Values(OptionsCase{"Defaults", SourceOptions{}, 1280, 720, 30.0, -1},
                    OptionsCase{"Chosen", sized(320, 180, 60.0, 12), 320, 180, 60.0, 12},
                    OptionsCase{"Portrait", sized(90, 160, 24.0), 90, 160, 24.0, -1},
                    OptionsCase{"OnePixel", sized(1, 1, 25.0, 1), 1, 1, 25.0, 1},
                    OptionsCase{"OnlyWidthGiven", sized(64, 0), 64, 720, 30.0, -1},
                    OptionsCase{"NegativeSizeMeansDefault", sized(-4, -9), 1280, 720, 30.0, -1},
                    OptionsCase{"ZeroFramesIsEmpty", sized(16, 9, 30.0, 0), 16, 9, 30.0, 0},
                    OptionsCase{"NegativeFramesIsEndless", sized(16, 9, 30.0, -7), 16, 9, 30.0, -1},
                    OptionsCase{"NegativeFpsMeansDefault", sized(16, 9, -12.0), 16, 9, 30.0, -1},
                    OptionsCase{"NanFpsMeansDefault", sized(16, 9, NAN), 16, 9, 30.0, -1},
                    OptionsCase{"InfiniteFpsMeansDefault", sized(16, 9, INFINITY), 16, 9, 30.0, -1},
                    OptionsCase{"FractionalFps", sized(16, 9, 29.97), 16, 9, 29.97, -1}),
    [](const testing::TestParamInfo<OptionsCase>& info) { return info.param.name; });

TEST(PerformerSourceTest, StopsAfterTheRequestedFramesWithoutAnError) {
  for (long frames : {0L, 1L, 4L}) {
    std::unique_ptr<FrameSource> source = openPerformerSource(sized(32, 18, 30.0, frames));
    Image frame;
    std::string error;
    for (long i = 0; i < frames; ++i) ASSERT_TRUE(source->next(frame, error)) << "frame " << i;
    // Asking twice shows that the end is lasting. An empty error is what tells it apart from a
    // failure, which leaves a message.
    for (int extra = 0; extra < 2; ++extra) {
      error = "stale";
      EXPECT_FALSE(source->next(frame, error)) << frames << " frames";
      EXPECT_TRUE(error.empty()) << error;
    }
  }
}

TEST(PerformerSourceTest, EndlessSourceKeepsGoingPastItsRoutine) {
  // The routine repeats, so frames a full routine apart are the same picture.
  const double fps = 10.0;
  // At 10 fps a routine is taken as this many frames, so frame 3 and frame 3 + routineFrames fall
  // at the same point of it.
  const int routineFrames = static_cast<int>(std::lround(vyxhost::performer::kRoutineSeconds * fps));
  std::unique_ptr<FrameSource> source = openPerformerSource(sized(48, 27, fps));
  Image frame, first;
  std::string error;
  for (int i = 0; i < 2 * routineFrames + 50; ++i) {
    ASSERT_TRUE(source->next(frame, error)) << "frame " << i << ": " << error;
    // A copy is needed because later calls draw into the same frame.
    if (i == 3) first = frame;
    if (i == 3 + routineFrames) {
      EXPECT_EQ(frame.rgba, first.rgba);
    }
  }
}

TEST(PerformerSourceTest, FramesDependOnlyOnTheirTime) {
  std::unique_ptr<FrameSource> at30 = openPerformerSource(sized(96, 54, 30.0));
  std::unique_ptr<FrameSource> at60 = openPerformerSource(sized(96, 54, 60.0));
  std::unique_ptr<FrameSource> again = openPerformerSource(sized(96, 54, 30.0));
  Image a, b, c, skipped;
  std::string error;
  int different = 0;
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(at30->next(a, error));
    ASSERT_TRUE(at60->next(b, error));
    // Reading the 60 fps source twice per turn keeps it in step: for i = 5, b is frame 10 at 10/60
    // s, the same time as frame 5 at 30 fps, and skipped is frame 11, halfway to the next.
    ASSERT_TRUE(at60->next(skipped, error));
    // The third source draws into a picture still holding something else:
    // nothing of it may show through.
    c.resize(96, 54);
    // The picture already has its final size, so the source cannot rely on fresh, cleared memory
    // to hide pixels it leaves undrawn.
    std::fill(c.rgba.begin(), c.rgba.end(), 0xff);
    ASSERT_TRUE(again->next(c, error));
    EXPECT_EQ(a.rgba, b.rgba) << "frame " << i << " at 30 fps vs frame " << 2 * i << " at 60 fps";
    EXPECT_EQ(a.rgba, c.rgba) << "frame " << i;
    // Guards against a source that passes the equality checks by delivering one unchanging
    // picture.
    different += a.rgba != skipped.rgba;
  }
  EXPECT_GT(different, 30) << "in-between frames should show the figure in between";
}

// Opening succeeds even for this size, and the refusal comes from the first next(). The picture
// has only 400,000 pixels, fewer than the default's 921,600, so it is the width that is refused
// and not the area.
TEST(PerformerSourceTest, RefusesAnOversizedPictureWithAMessage) {
  std::unique_ptr<FrameSource> source = openPerformerSource(sized(100000, 4));
  Image frame;
  std::string error;
  EXPECT_FALSE(source->next(frame, error));
  EXPECT_NE(error.find("100000x4"), std::string::npos) << error;
  // The frame must be left without pixels, so the size has to be checked before the picture is
  // allocated.
  EXPECT_TRUE(frame.rgba.empty());
}

}  // namespace
