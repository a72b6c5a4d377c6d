// --vf: an FFmpeg filter graph between the input and the plug-in. First the
// source it makes (size, alpha, rate, count, times, pixels), then render and
// bench with it: a green-screen clip keyed by chromakey, sizes, a mirror,
// retiming, and graphs refused before anything is written.
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/Pictures.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/FrameSink.h"
#include "vyxhost/FrameSource.h"
#include "vyxhost/media/FilterGraphSource.h"

namespace {

using vyxhost::FrameSource;
using vyxhost::Image;
using vyxhosttest::RunResult;
using vyxhosttest::runInProcess;
using vyxhosttest::TemporaryFolder;

// Twelve frames at 30 fps last 0.4 s. The sizes also keep the colours of picture() within a byte:
// x * 4 reaches 252, y * 7 reaches 245 and index * 20 reaches 220. A larger pattern needs smaller
// factors.
constexpr int kPatternWidth = 64;
constexpr int kPatternHeight = 36;
constexpr long kPatternFrames = 12;
constexpr double kPatternFps = 30.0;

// Frames whose every pixel is different: red follows x, blue y, green the
// frame; with alpha, a translucent band down the middle. A red square sits
// on a pure green ground at (8, 8) for the keys.
class PatternSource final : public FrameSource {
 public:
  explicit PatternSource(bool alpha) : alpha(alpha) {}
  int width() const override { return kPatternWidth; }
  int height() const override { return kPatternHeight; }
  double fps() const override { return kPatternFps; }
  long frameCount() const override { return kPatternFrames; }
  bool hasAlpha() const override { return alpha; }
  // False with an empty error means the end of the clip; error is cleared first so that an old
  // message is not taken for a failure.
  bool next(Image& frame, std::string& error) override {
    error.clear();
    if (delivered == kPatternFrames) return false;
    frame = picture(delivered++, alpha);
    return true;
  }

  // Static, so that a test can build the expected frame without a source. Columns 0 to 23 keep the
  // green ground around the red square; the gradient starts at column 24, and its translucent band
  // covers columns 30 to 39.
  static Image picture(long index, bool alpha) {
    Image image = vyxhosttest::solidPicture(kPatternWidth, kPatternHeight, 0, 255, 0, 255);
    for (int y = 0; y < kPatternHeight; ++y)
      for (int x = 24; x < kPatternWidth; ++x)
        vyxhosttest::fillRect(image, x, y, 1, 1, x * 4, static_cast<int>(index) * 20, y * 7,
                              alpha && x >= 30 && x < 40 ? 96 : 255);
    vyxhosttest::fillRect(image, 8, 8, 8, 8, 230, 20, 30, 255);
    return image;
  }

 private:
  bool alpha;
  long delivered = 0;
};

// Hands a fresh PatternSource to the graph on each call, so the first next() gives what the graph
// makes of frame 0. The result is null when the graph is refused, with the reason in error.
std::unique_ptr<vyxhost::FilterGraphSource> filtered(const std::string& graph, bool alpha, std::string& error) {
  return vyxhost::FilterGraphSource::open(std::make_unique<PatternSource>(alpha), graph, error);
}

struct GraphCase {
  const char* label;
  const char* graph;
  bool inputAlpha;
  int width;
  int height;
  double fps;
  long frameCount;  // what the source says before the first frame
  bool ownTiming;
  bool alpha;
  long delivered;
  double secondFrameTime;  // -1 when the frames are not timed by the graph
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label instead of the
// bytes of the struct.
void PrintTo(const GraphCase& testCase, std::ostream* out) { *out << testCase.label; }

class FilterGraphCase : public testing::TestWithParam<GraphCase> {};

// The size, rate, count, timing and alpha are checked before the first next(), because a render
// has to know them before it has a frame. The loop then compares the frames themselves with those
// promises.
TEST_P(FilterGraphCase, TheSourceIsWhatTheGraphGives) {
  const GraphCase& c = GetParam();
  std::string error;
  const std::unique_ptr<vyxhost::FilterGraphSource> source = filtered(c.graph, c.inputAlpha, error);
  ASSERT_TRUE(source) << error;
  EXPECT_EQ(source->width(), c.width);
  EXPECT_EQ(source->height(), c.height);
  EXPECT_DOUBLE_EQ(source->fps(), c.fps);
  EXPECT_EQ(source->frameCount(), c.frameCount);
  EXPECT_EQ(source->keepsOwnTiming(), c.ownTiming);
  EXPECT_EQ(source->hasAlpha(), c.alpha);
  Image frame;
  std::vector<double> times;
  while (source->next(frame, error)) {
    ASSERT_EQ(frame.width, c.width);
    ASSERT_EQ(frame.height, c.height);
    times.push_back(source->frameTime());
  }
  // next() returns false for the end and for a failure alike; the empty error shows that the loop
  // stopped at the end.
  EXPECT_EQ(error, "");
  EXPECT_EQ(static_cast<long>(times.size()), c.delivered);
  // Must stay an ASSERT: the lines below read times[0] and times[1].
  ASSERT_GE(times.size(), 2u);
  if (c.secondFrameTime < 0.0) {
    EXPECT_EQ(times[1], -1.0);
  } else {
    // Compares the step between two frames, not the time of the second, so a graph may start at a
    // time other than zero.
    EXPECT_NEAR(times[1] - times[0], c.secondFrameTime, 1e-5);
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i], times[i - 1]) << "frame " << i;
  }
}

// In this table a graph that keeps the input's timing announces 12 frames and reports no times;
// one that retimes announces -1 and gives its own times. The 0.4 s of input give 6 frames at
// fps=15. Doubling PTS keeps all 12 frames but spaces them 2/30 s apart, hence 15 fps. The select
// keeps frames 0, 3, 6 and 9, which are 0.1 s apart, hence 10 fps.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterGraphCase,
    testing::Values(
        GraphCase{"Crop", "crop=40:20:8:4", true, 40, 20, 30, 12, false, true, 12, -1},
        GraphCase{"ScaleByExpression", "scale=iw/2:-1", false, 32, 18, 30, 12, false, false, 12, -1},
        GraphCase{"OpaqueStaysOpaque", "hflip,eq=brightness=0.1", false, 64, 36, 30, 12, false, false, 12, -1},
        GraphCase{"ChromakeyMakesAlpha", "chromakey=0x00ff00:0.1:0", false, 64, 36, 30, 12, false, true, 12, -1},
        GraphCase{"FpsHalves", "fps=15", false, 64, 36, 15, -1, true, false, 6, 1.0 / 15},
        GraphCase{"SetptsSlowsDown", "setpts=2*PTS", true, 64, 36, 15, -1, true, true, 12, 2.0 / 30},
        GraphCase{"SetptsSpeedsUp", "setpts=0.5*PTS,crop=iw/2:ih", false, 32, 36, 60, -1, true, false, 12,
                  0.5 / 30},
        GraphCase{"SelectEveryThird", "select='not(mod(n\\,3))'", false, 64, 36, 10, -1, true, false, 4, 0.1}),
    [](const testing::TestParamInfo<GraphCase>& info) { return info.param.label; });

// Pixels: colour and alpha come back as they went in (premultiplied, straight
// in the graph, premultiplied again), moved where the filter moves them.
TEST(FilterGraphSource, MovesPixelsAndKeepsTheirColourAndAlpha) {
  // The reference for the first three graphs below. It has the translucent band, so an error in
  // converting alpha would show there and not just in opaque pixels.
  const Image input = PatternSource::picture(0, true);
  std::string error;
  Image frame;

  std::unique_ptr<vyxhost::FilterGraphSource> source = filtered("null", true, error);
  ASSERT_TRUE(source && source->next(frame, error)) << error;
  EXPECT_EQ(vyxhosttest::largestDifference(frame, input), 0) << "a round trip through the graph changes nothing";

  // Replacing the source starts the pattern again at frame 0, so input is still the right
  // reference. Column 0 of the result is compared with column 63 of the input.
  source = filtered("hflip", true, error);
  ASSERT_TRUE(source && source->next(frame, error)) << error;
  for (int y = 0; y < input.height; ++y)
    for (int x = 0; x < input.width; ++x)
      ASSERT_TRUE(std::equal(frame.pixel(x, y), frame.pixel(x, y) + 4, input.pixel(input.width - 1 - x, y)))
          << x << "," << y;

  // The crop arguments are width, height, x and y: pixel (0, 0) of the result comes from (8, 4) of
  // the input.
  source = filtered("crop=40:20:8:4", true, error);
  ASSERT_TRUE(source && source->next(frame, error)) << error;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_TRUE(std::equal(frame.pixel(x, y), frame.pixel(x, y) + 4, input.pixel(x + 8, y + 4))) << x << "," << y;

  // The green ground goes, the red square stays, premultiplied: no colour where there is no alpha.
  source = filtered("chromakey=0x00ff00:0.1:0", false, error);
  // Pixel (2, 30) lies on the green ground, below the square and left of the gradient; (12, 12)
  // lies inside the square, which covers 8 to 15 both ways. The last chromakey argument, a blend
  // of 0, gives a hard edge, so alpha is either 0 or 255. The filter works in YUV, so the red may
  // come back slightly rounded.
  ASSERT_TRUE(source && source->next(frame, error)) << error;
  EXPECT_EQ(vyxhosttest::Rgba({frame.pixel(2, 30)[0], frame.pixel(2, 30)[1], frame.pixel(2, 30)[2],
                               frame.pixel(2, 30)[3]}),
            vyxhosttest::Rgba({0, 0, 0, 0}));
  EXPECT_EQ(frame.pixel(12, 12)[3], 255);
  EXPECT_NEAR(frame.pixel(12, 12)[0], 230, 4);
  EXPECT_NEAR(frame.pixel(12, 12)[1], 20, 4);
}

// A test clip: the performer over a green screen lit unevenly (brighter to
// the right, darker at the corners) with grain that changes every frame, as a
// camera gives it; and the performer's own alpha of its last frame.
constexpr int kClipWidth = 320;
// Twenty frames, taken as 30 fps by the duration checks below, last about 0.667 s.
constexpr int kClipHeight = 180;
constexpr int kClipFrames = 20;

// Lays the premultiplied performer over the lit ground and returns an opaque copy; the performer
// passed in keeps its alpha. The caller carries grain from frame to frame: that makes the noise
// change over time, yet a fixed starting value gives the same clip in each run.
Image greenScreenFrame(const Image& performer, std::uint32_t& grain) {
  Image frame = performer;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const double u = (x + 0.5) / frame.width - 0.5;
      const double v = (y + 0.5) / frame.height - 0.5;
      // The first factor rises from 0.8 at the left edge to 1.15 at the right; the second falls
      // from 1 in the centre to 0.75 at the corners. In the centre the light is 0.975, so the
      // green of 176 becomes about 172; in a left corner it is 0.6, about 106.
      const double light = (0.8 + 0.35 * (u + 0.5)) * (1.0 - 0.5 * (u * u + v * v));
      std::uint8_t* pixel = frame.pixel(x, y);
      // Taken before the channels change: the share of the ground that shows through, 0 under an
      // opaque pixel and 255 under an empty one.
      const int behind = 255 - pixel[3];
      const int ground[3] = {10, 176, 14};
      for (int c = 0; c < 3; ++c) {
        // Unsigned arithmetic wraps at 32 bits, as this generator needs. It steps once per
        // channel, so red, green and blue get different noise. The top five bits give 0 to 31, and
        // taking 16 away leaves -16 to 15.
        grain = grain * 1664525u + 1013904223u;
        const double noisy = ground[c] * light + static_cast<int>(grain >> 27) - 16;
        // The clamp comes before the conversion to a byte: a red of 10 with noise of -16 would be
        // negative.
        const int lit = static_cast<int>(std::clamp(noisy, 0.0, 255.0));
        // Premultiplied "over": the performer's colour is added as it is, and just the ground is
        // scaled. Adding 127 rounds to the nearest value. With alpha 96, behind is 159, and a lit
        // value of 171 adds (171 * 159 + 127) / 255 = 107.
        pixel[c] = static_cast<std::uint8_t>(std::min(255, pixel[c] + (lit * behind + 127) / 255));
      }
      pixel[3] = 255;
    }
  return frame;
}

// The clip is encoded once and shared by the tests of this suite, which read green.mp4 and write
// under other names. A test that changed the clip or lastPerformer would make the others depend on
// their order.
class GreenScreen : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new TemporaryFolder;
    vyxhost::SourceOptions options;
    options.width = kClipWidth;
    options.height = kClipHeight;
    options.frames = kClipFrames;
    const std::unique_ptr<FrameSource> performer = vyxhost::openPerformerSource(options);
    vyxhost::SinkOptions clip;
    clip.width = kClipWidth;
    clip.height = kClipHeight;
    std::string error;
    std::unique_ptr<vyxhost::FrameSink> sink = vyxhost::openFileSink(folder->file("green.mp4"), clip, error);
    ASSERT_TRUE(sink) << error;
    lastPerformer = new Image;
    std::uint32_t grain = 7;
    // Each pass overwrites lastPerformer, so after the loop it holds the last frame with its
    // alpha. This relies on next() leaving the image alone when it reports the end.
    while (performer->next(*lastPerformer, error))
      ASSERT_TRUE(sink->write(greenScreenFrame(*lastPerformer, grain), error)) << error;
    ASSERT_EQ(error, "");
    // The file is complete only after finish(), so this has to succeed before a test opens the
    // clip.
    ASSERT_TRUE(sink->finish(error)) << error;
  }
  static void TearDownTestSuite() {
    delete folder;
    delete lastPerformer;
  }

  // The last frame of the mask view, rendered from the green clip.
  static Image maskOf(const std::vector<std::string>& extra, RunResult& run) {
    // Emptied first, since frames are found by their numbered names: files left from an earlier
    // call could otherwise pass for the result of this one.
    std::filesystem::remove_all(folder->file("mask"));
    std::filesystem::create_directory(folder->file("mask"));
    std::vector<std::string> arguments = {"render", "-i", "green.mp4", "--view", "mask", "-o", "mask/%04d.png"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    run = runInProcess(arguments, folder->path());
    // A failed run gives an empty Image. Callers check run.status before they look at the picture.
    if (run.status != 0) return {};
    const std::vector<Image> frames = vyxhosttest::decodeAllFrames(folder->file("mask/%04d.png"));
    return frames.empty() ? Image{} : frames.back();
  }

  static TemporaryFolder* folder;
  static Image* lastPerformer;
};

TemporaryFolder* GreenScreen::folder = nullptr;
Image* GreenScreen::lastPerformer = nullptr;

// Where `a` is at least half on, against where `b` is; `mirrorB` reads b right to left.
double intersectionOverUnion(const Image& a, int aChannel, const Image& b, int bChannel, bool mirrorB = false) {
  // Counts pixels on in both pictures and pixels on in at least one; their quotient is 1 for equal
  // shapes and 0 for disjoint ones. If a has 100 pixels on and b has 80 of those and no others,
  // the result is 0.8. The loops follow the size of a, so b must be at least as large. Two empty
  // masks give 0, so a blank render cannot pass as a match.
  long both = 0, either = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const bool inA = a.pixel(x, y)[aChannel] >= 128;
      const bool inB = b.pixel(mirrorB ? b.width - 1 - x : x, y)[bChannel] >= 128;
      both += inA && inB;
      either += inA || inB;
    }
  return either == 0 ? 0.0 : static_cast<double>(both) / either;
}

// The key colour 0x0ab00e is the ground of greenScreenFrame, 10, 176, 14. With it the graph
// delivers alpha, and the mask has to cover the performer; without it the opaque clip falls to the
// luma key, whose mask must largely miss. Channel 0 of the mask is compared with channel 3, the
// performer's alpha.
TEST_F(GreenScreen, ChromakeyFindsThePerformerWhereTheAutoKeyFindsTheGround) {
  RunResult keyed;
  const Image withKey = maskOf({"--vf", "chromakey=0x0ab00e:0.12:0.08"}, keyed);
  ASSERT_EQ(keyed.status, 0) << keyed.err;
  ASSERT_EQ(withKey.width, kClipWidth);
  EXPECT_NE(keyed.out.find("; key: alpha"), std::string::npos) << keyed.out;
  EXPECT_GT(intersectionOverUnion(withKey, 0, *lastPerformer, 3), 0.8);

  RunResult plain;
  const Image withoutKey = maskOf({}, plain);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("; key: luma"), std::string::npos) << plain.out;
  EXPECT_LT(intersectionOverUnion(withoutKey, 0, *lastPerformer, 3), 0.3);
}

// Size filters size the input, and the viewport follows; a mirror mirrors.
TEST_F(GreenScreen, CropAndScaleSizeTheRenderAndHflipMirrors) {
  // In a chain iw means the width that reaches that filter: the last case crops to 200x100, and
  // the scale then halves it to 100x50.
  const struct {
    const char* graph;
    const char* size;
    int width;
    int height;
  } cases[] = {{"crop=iw/2:ih:iw/4:0", "160x180", 160, 180},
               {"scale=96:54", "96x54", 96, 54},
               {"chromakey=0x0ab00e:0.12:0.08,crop=200:100:60:40,scale=iw/2:-1", "100x50", 100, 50}};
  for (const auto& c : cases) {
    // The cases write to the same sized.png, hence -y.
    const RunResult run =
        runInProcess({"render", "-y", "-i", "green.mp4", "--vf", c.graph, "--frames", "2", "-o", "sized.png"},
                     folder->path());
    ASSERT_EQ(run.status, 0) << c.graph << ": " << run.err;
    // The comma ends the size, so a longer number that starts with the same digits does not match.
    EXPECT_NE(run.out.find(std::string("rendered 2 frames at ") + c.size + ","), std::string::npos) << run.out;
    const std::vector<Image> frames = vyxhosttest::decodeAllFrames(folder->file("sized.png"));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].width, c.width) << c.graph;
    EXPECT_EQ(frames[0].height, c.height) << c.graph;
  }

  RunResult run;
  const Image keyed = maskOf({"--vf", "chromakey=0x0ab00e:0.12:0.08"}, run);
  ASSERT_EQ(run.status, 0) << run.err;
  // This call empties the mask folder, but keyed was already decoded into memory.
  const Image mirrored = maskOf({"--vf", "chromakey=0x0ab00e:0.12:0.08,hflip"}, run);
  ASSERT_EQ(run.status, 0) << run.err;
  const double mirrorMatch = intersectionOverUnion(mirrored, 0, keyed, 0, true);
  EXPECT_GT(mirrorMatch, 0.9);
  // Without this check a nearly symmetric figure would pass the test above even if hflip did
  // nothing.
  EXPECT_LT(intersectionOverUnion(mirrored, 0, keyed, 0), mirrorMatch - 0.3) << "the figure is not symmetric";
}

// From the container's own account.
double durationOf(const std::string& path) {
  // Returns -1 when the file does not open or states no duration, which fails the comparisons with
  // positive lengths below. avformat_open_input frees the context itself on failure, so the early
  // return leaks nothing.
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return -1.0;
  avformat_find_stream_info(format, nullptr);
  // The container's duration counts in units of 1 / AV_TIME_BASE seconds, that is microseconds:
  // 666667 is about 0.667 s.
  const double seconds = format->duration == AV_NOPTS_VALUE ? -1.0 : format->duration / double(AV_TIME_BASE);
  avformat_close_input(&format);
  return seconds;
}

// Rate filters change what the render counts and how long the output lasts.
TEST_F(GreenScreen, RateAndTimestampFiltersRetimeTheRender) {
  // Dropping frames keeps the length: 20 frames at 30 fps become 10 at 15 fps, still 0.667 s. The
  // tolerance of 0.07 s is about one frame at 15 fps.
  const RunResult halved =
      runInProcess({"render", "-y", "-i", "green.mp4", "--vf", "fps=15", "-o", "halved.mp4"}, folder->path());
  ASSERT_EQ(halved.status, 0) << halved.err;
  EXPECT_NE(halved.out.find("rendered 10 frames at 320x180, 15 fps,"), std::string::npos) << halved.out;
  EXPECT_NEAR(durationOf(folder->file("halved.mp4")), kClipFrames / 30.0, 0.07);

  // Stretching the timestamps keeps the 20 frames and doubles the length to 1.333 s, so the output
  // rate has to fall to 15 fps.
  const RunResult slowed =
      runInProcess({"render", "-y", "-i", "green.mp4", "--vf", "setpts=2*PTS", "-o", "slowed.mp4"}, folder->path());
  ASSERT_EQ(slowed.status, 0) << slowed.err;
  EXPECT_NE(slowed.out.find("rendered 20 frames at 320x180, 15 fps,"), std::string::npos) << slowed.out;
  EXPECT_NEAR(durationOf(folder->file("slowed.mp4")), 2.0 * kClipFrames / 30.0, 0.07);

  // The performer plays on until the render has the frames it asked for.
  const RunResult performer = runInProcess(
      {"render", "--size", "48x27", "--vf", "fps=10", "--frames", "4", "-o", "performer.mp4"}, folder->path());
  ASSERT_EQ(performer.status, 0) << performer.err;
  // The count of 4 is for frames that leave the graph, not for those that enter it.
  EXPECT_NE(performer.out.find("rendered 4 frames at 48x27, 10 fps,"), std::string::npos) << performer.out;
}

// No working folder is passed, so the clip is named by its full path. The graph's frames are
// 160x180 while the reported row says 32x18: --size sets the size of the bench, whatever the graph
// delivers.
TEST_F(GreenScreen, BenchRunsTheClipThroughTheGraph) {
  const RunResult run = runInProcess({"bench", "-i", folder->file("green.mp4"), "--vf",
                                      "chromakey=0x0ab00e:0.12:0.08,crop=iw/2:ih", "--size", "32x18", "--frames", "3",
                                      "--warmup", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\n32x18 "), std::string::npos) << run.out;

  const RunResult refused =
      runInProcess({"bench", "-i", folder->file("green.mp4"), "--vf", "nosuchfilter", "--size", "32x18"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--vf \"nosuchfilter\": No such filter: 'nosuchfilter'"), std::string::npos)
      << refused.err;
}

// A graph that cannot run is the command line's fault: status 2, FFmpeg's
// words naming the filter, and no output, not even a temporary file.
struct BadGraph {
  const char* label;
  const char* graph;
  const char* said;
};

void PrintTo(const BadGraph& testCase, std::ostream* out) { *out << testCase.label; }

class BadGraphCase : public testing::TestWithParam<BadGraph> {};

// The folder is fresh and both a video and a sheet are asked for, so zero entries at the end prove
// that neither output was begun.
TEST_P(BadGraphCase, IsRefusedBeforeAnythingIsWritten) {
  TemporaryFolder folder;
  const RunResult run = runInProcess(
      {"render", "--size", "32x18", "--frames", "2", "--vf", GetParam().graph, "-o", "out.mp4", "--sheet", "s.png"},
      folder.path());
  EXPECT_EQ(run.status, 2) << run.err;
  // rfind with position 0 can match only at the start, so this tests that the message begins with
  // the prefix.
  EXPECT_EQ(run.err.rfind("vyxhost: --vf ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(GetParam().said), std::string::npos) << run.err;
  EXPECT_EQ(folder.entryCount(), 0u);
}

// The graphs fail at different stages: parsing, options, sizes, and the links to input and output.
// split leaves a second output open, testsrc makes its own pictures and takes no input, and
// overlay needs a second input that nobody supplies.
INSTANTIATE_TEST_SUITE_P(
    Table, BadGraphCase,
    testing::Values(BadGraph{"UnknownFilter", "chromakeyy=0x00ff00", "No such filter: 'chromakeyy'"},
                    BadGraph{"UnknownOption", "chromakey=color=0x00ff00:softness=1",
                             "chromakey: Option 'softness' not found"},
                    BadGraph{"BadValue", "chromakey=color=grass", "Unable to parse option value \"grass\" as color"},
                    BadGraph{"TooBigForTheInput", "crop=5000:5000", "crop: Invalid too big or non positive size"},
                    BadGraph{"AudioFilter", "volume=2", "Media type mismatch"},
                    BadGraph{"TwoOutputs", "split", "not connected to any destination"},
                    BadGraph{"NoInput", "testsrc", "no filter takes the input"},
                    BadGraph{"TwoInputs", "overlay", "input 1 of overlay reads nothing"},
                    BadGraph{"Blank", " ", "--vf expects a filter graph"}),
    [](const testing::TestParamInfo<BadGraph>& info) { return info.param.label; });

}  // namespace
