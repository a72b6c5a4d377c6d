// `vyxhost render` end to end with the built plug-in: output formats checked
// by decoding them, the contact sheet, alpha through the whole host path,
// and the tempo reaching the effect's hue step.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/vyxhost/support/Pictures.h"
#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/FrameSink.h"
#include "vyxhost/FrameSource.h"

namespace {

using vyxhost::Image;
using vyxhosttest::decodeAllFrames;
using vyxhosttest::largestDifference;
using vyxhosttest::RunResult;
using vyxhosttest::runInProcess;
using vyxhosttest::TemporaryFolder;

struct OutputCase {
  const char* label;
  const char* output;
  std::vector<std::string> entries;  // the folder afterwards: nothing temporary left
  bool keepsAlpha;
};

void PrintTo(const OutputCase& testCase, std::ostream* out) { *out << testCase.output; }

class RenderOutput : public testing::TestWithParam<OutputCase> {};

// Wide and low, as the renders below are where the case needs no other shape:
// the plug-in's analysis fields follow the output's aspect, so a low output
// keeps them small.
constexpr int kOutputWidth = 96;
constexpr int kOutputHeight = 24;

TEST_P(RenderOutput, HoldsEveryFrameAtTheViewportSize) {
  TemporaryFolder folder;
  const std::string output = folder.file(GetParam().output);
  if (std::string(GetParam().output).find('/') != std::string::npos) {
    ASSERT_TRUE(std::filesystem::create_directory(output.substr(0, output.rfind('/'))));
  }
  // One large copy of the figure, so a small frame shows its outline.
  const std::string size = std::to_string(kOutputWidth) + "x" + std::to_string(kOutputHeight);
  const RunResult run = runInProcess({"render", "--size", size, "--frames", "4", "--set", "Cols=1", "--set", "Rows=1",
                                    "--set", "Scale=1", "-o", output});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "rendered 4 frames at " + size + ", 30 fps, to " + output + "; key: alpha\n");
  EXPECT_EQ(folder.entries(), GetParam().entries);

  const std::vector<Image> frames = decodeAllFrames(output);
  ASSERT_EQ(frames.size(), 4u);
  bool someTransparency = false;
  bool someOpaque = false;
  for (const Image& frame : frames) {
    EXPECT_EQ(frame.width, kOutputWidth);
    EXPECT_EQ(frame.height, kOutputHeight);
    for (std::size_t pixel = 3; pixel < frame.rgba.size(); pixel += 4) {
      someTransparency |= frame.rgba[pixel] < 255;
      someOpaque |= frame.rgba[pixel] > 0;
    }
  }
  EXPECT_TRUE(someOpaque);
  // The performer stands on transparency: formats with alpha keep it.
  EXPECT_EQ(someTransparency, GetParam().keepsAlpha);
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderOutput,
                         testing::Values(OutputCase{"PngSequence", "frames/%04d.png", {"frames"}, true},
                                         OutputCase{"Mp4", "clip.mp4", {"clip.mp4"}, false},
                                         OutputCase{"Mov", "clip.mov", {"clip.mov"}, true}),
                         [](const testing::TestParamInfo<OutputCase>& info) { return info.param.label; });

TEST(RenderCommand, SequenceFramesAreNumberedFromOne) {
  TemporaryFolder folder;
  const RunResult run = runInProcess({"render", "--size", "32x8", "--frames", "3", "-o", "%04d.png"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"0001.png", "0002.png", "0003.png"}));
}

// Broadcast rates are written as ratios; the file must carry the exact rate.
// An odd size grows by a repeated edge in H.264, and the summary says what the
// file holds; a single frame is not "1 frames".
TEST(RenderCommand, SummarySaysWhatTheFileHolds) {
  TemporaryFolder folder;
  const RunResult run =
      runInProcess({"render", "--size", "33x9", "--frames", "1", "--fps", "30000/1001", "-o", "one.mp4"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "rendered 1 frame at 33x9, 29.97 fps, to one.mp4 (padded to 34x10: yuv420p needs even sides); key: alpha\n");
  std::string error;
  const std::unique_ptr<vyxhost::FrameSource> written =
      vyxhost::openFileSource(folder.file("one.mp4"), vyxhost::SourceOptions{}, error);
  ASSERT_TRUE(written) << error;
  EXPECT_NEAR(written->fps(), 30000.0 / 1001.0, 1e-6);
  EXPECT_EQ(written->width(), 34);
  EXPECT_EQ(written->height(), 10);
}

// A sequence whose frame n is a flat grey of 20 n, so each output frame
// tells which input frame it came from (the effect passes the input through).
struct SeekCase {
  const char* label;
  std::vector<std::string> arguments;
  std::vector<int> inputFrames;  // the input frames rendered, from 1
};

void PrintTo(const SeekCase& testCase, std::ostream* out) { *out << testCase.label; }

class Seek : public testing::TestWithParam<SeekCase> {};

TEST_P(Seek, StartsAndEndsWhereAsked) {
  TemporaryFolder folder;
  std::string error;
  ASSERT_TRUE(std::filesystem::create_directory(folder.file("in")));
  for (int frame = 1; frame <= 10; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "in/%04d.png", frame);
    ASSERT_TRUE(vyxhost::writePngFile(folder.file(name),
                                      vyxhosttest::solidPicture(16, 8, 20 * frame, 20 * frame, 20 * frame, 255), error))
        << error;
  }
  std::vector<std::string> arguments = {"render",    "-i",    "in/%04d.png",   "--set", "Mix=0",       "--set",
                                        "Inertia=0", "--set", "Edge_Smooth=0", "-o",    "out/%04d.png"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  ASSERT_TRUE(std::filesystem::create_directory(folder.file("out")));
  const RunResult run = runInProcess(arguments, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Image> frames = decodeAllFrames(folder.file("out/%04d.png"));
  ASSERT_EQ(frames.size(), GetParam().inputFrames.size());
  for (std::size_t index = 0; index < frames.size(); ++index)
    EXPECT_NEAR(frames[index].pixel(8, 4)[0], 20 * GetParam().inputFrames[index], 1) << "output frame " << index + 1;
}

INSTANTIATE_TEST_SUITE_P(Table, Seek,
                         testing::Values(SeekCase{"StartFrame", {"--start-frame", "4", "--frames", "2"}, {4, 5}},
                                         SeekCase{"SecondsToSeconds", {"--ss", "0.1", "--to", "0.2"}, {4, 5, 6}},
                                         SeekCase{"ClockForm", {"--ss", "0:00.2", "--frames", "1"}, {7}},
                                         SeekCase{"ToTheEnd", {"--ss", "0.25"}, {9, 10}},
                                         SeekCase{"OwnRate", {"--fps", "10", "--ss", "0.5", "--frames", "2"}, {6, 7}}),
                         [](const testing::TestParamInfo<SeekCase>& info) { return info.param.label; });

TEST(RenderCommand, SeekPastTheEndOrMisgivenIsRefused) {
  TemporaryFolder folder;
  std::string error;
  ASSERT_TRUE(vyxhost::writePngFile(folder.file("one_1.png"), vyxhosttest::solidPicture(16, 8, 9, 9, 9, 255), error))
      << error;
  const RunResult past = runInProcess({"render", "-i", "one_%d.png", "--start-frame", "3", "-o", "x.png"}, folder.path());
  EXPECT_EQ(past.status, 1);
  EXPECT_NE(past.err.find("ends at frame 1, before the start at frame 3"), std::string::npos) << past.err;
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--ss", "soon"},
                                                {"--ss", "1", "--start-frame", "2"},
                                                {"--ss", "2", "--to", "1"},
                                                {"--to", "1", "--frames", "3"},
                                                {"--start-frame", "0"}}) {
    std::vector<std::string> arguments = {"render", "-o", "x.png"};
    arguments.insert(arguments.end(), wrong.begin(), wrong.end());
    EXPECT_EQ(runInProcess(arguments, folder.path()).status, 2) << wrong[0] << " " << wrong[1];
  }
}

TEST(RenderCommand, ContactSheetIsAGridOfFramesOverTheBackground) {
  TemporaryFolder folder;
  const RunResult run = runInProcess(
      {"render", "--size", "96x54", "--frames", "6", "--background", "#0000ff", "--sheet", folder.file("sheet.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"sheet.png"});
  const std::vector<Image> sheet = decodeAllFrames(folder.file("sheet.png"));
  ASSERT_EQ(sheet.size(), 1u);
  // Six frames, four to a row, 4-pixel gaps around 96x54 cells.
  EXPECT_EQ(sheet[0].width, 4 * 96 + 5 * 4);
  EXPECT_EQ(sheet[0].height, 2 * 54 + 3 * 4);
  for (std::size_t pixel = 3; pixel < sheet[0].rgba.size(); pixel += 4) ASSERT_EQ(sheet[0].rgba[pixel], 255);
  // The performer enters from a side, so a cell's corner shows the background.
  const std::uint8_t* corner = sheet[0].pixel(4, 4);
  EXPECT_EQ(corner[0], 0);
  EXPECT_EQ(corner[2], 255);
  // The slot of a seventh frame stays gap grey.
  const std::uint8_t* emptySlot = sheet[0].pixel(4 + 2 * 100 + 10, 4 + 58 + 10);
  EXPECT_EQ(emptySlot[0], 48);
  EXPECT_EQ(emptySlot[2], 48);
}

// Ctrl-C during a render: the temporary outputs go, nothing is left under
// the target names, and the exit status says it was interrupted.
TEST(RenderCommand, InterruptedRenderLeavesNothing) {
  TemporaryFolder folder;
  const RunResult run = vyxhosttest::runVyxhostInterrupted(
      {"render", "--size", "32x18", "--frames", "100000", "-o", "clip.mp4", "--sheet", "sheet.png"}, folder.path(),
      [&] { return !folder.entries().empty(); });  // the output's temporary file is there: frames are running
  EXPECT_EQ(run.status, 130) << run.err;
  // A line of its own, after the key's line when the first frame came through.
  const std::size_t interrupted = run.err.find("vyxhost: interrupted at frame ");
  ASSERT_NE(interrupted, std::string::npos) << run.err;
  EXPECT_TRUE(interrupted == 0 || run.err[interrupted - 1] == '\n') << run.err;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

class AlphaRoundTrip : public testing::TestWithParam<bool> {};

// With "Mix" 0 the plug-in hands its input back; whatever straight-alpha
// picture goes in must come out again, through premultiplication on upload,
// the input texture (also at power-of-two hardware sizes) and the
// un-premultiplied PNG.
TEST_P(AlphaRoundTrip, MixZeroGivesTheInputBack) {
  TemporaryFolder folder;
  Image input = vyxhosttest::solidPicture(60, 15, 30, 160, 220, 255);
  vyxhosttest::fillRect(input, 0, 0, 30, 10, 200, 100, 50, 128);  // half transparent
  vyxhosttest::fillRect(input, 30, 0, 30, 5, 255, 255, 255, 0);   // fully transparent
  vyxhosttest::fillRect(input, 10, 10, 40, 5, 90, 250, 10, 64);   // mostly transparent
  std::string error;
  ASSERT_TRUE(vyxhost::writePngFile(folder.file("in.png"), input, error)) << error;

  // Mix 0 hands the input back; the framework's own looks stay off so the
  // test is about the host path, not about what they do to a still picture.
  std::vector<std::string> arguments = {"render", "-i", folder.file("in.png"), "--frames",
                                        "3",      "-o", folder.file("out.png")};
  for (const char* setting : {"Mix=0", "Motion_Mode=0", "Studio_3D=0", "Inertia=0", "Edge_Smooth=0"})
    arguments.insert(arguments.end(), {"--set", setting});
  if (GetParam()) arguments.push_back("--pot");
  const RunResult run = runInProcess(arguments);
  ASSERT_EQ(run.status, 0) << run.err;

  const std::vector<Image> before = decodeAllFrames(folder.file("in.png"));
  const std::vector<Image> after = decodeAllFrames(folder.file("out.png"));
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_LE(largestDifference(before[0], after[0]), 1);
  EXPECT_EQ(after[0].pixel(5, 5)[3], 128);
}

INSTANTIATE_TEST_SUITE_P(InputTextures, AlphaRoundTrip, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "PowerOfTwo" : "Exact"; });

// Frames at host times 1.85, 1.95 and 2.05 s: at 120 bpm a bar ends at 2 s,
// at 60 bpm at 4 s. The neon hue steps at a new bar, so the third frame
// differs between the tempos while the second does not.
TEST(RenderCommand, TempoMovesTheHueStepToTheBarBoundary) {
  TemporaryFolder folder;
  Image figure = vyxhosttest::solidPicture(96, 24, 0, 0, 0, 0);
  vyxhosttest::fillRect(figure, 40, 2, 16, 20, 240, 240, 240, 255);
  std::string error;
  ASSERT_TRUE(vyxhost::writePngFile(folder.file("figure.png"), figure, error)) << error;

  std::vector<std::vector<Image>> renders;
  for (const char* bpm : {"120", "60"}) {
    const std::string output = folder.file(std::string("bpm") + bpm + "-%02d.png");
    const RunResult run = runInProcess({"render",  "-i",       folder.file("figure.png"),
                                      "--start", "1.85",     "--fps",
                                      "10",      "--frames", "3",
                                      "--bpm",   bpm,        "--set",
                                      "Cycle=1", "--set",    "Cols=1",
                                      "--set",   "Rows=1",   "--set",
                                      "Scale=1", "-o",       output});
    ASSERT_EQ(run.status, 0) << run.err;
    renders.push_back(decodeAllFrames(output));
    ASSERT_EQ(renders.back().size(), 3u);
  }
  EXPECT_LE(largestDifference(renders[0][1], renders[1][1]), 1) << "no bar has ended at either tempo";
  EXPECT_GT(largestDifference(renders[0][2], renders[1][2]), 40) << "a bar has ended at 120 bpm only";
  EXPECT_LE(largestDifference(renders[1][1], renders[1][2]), 1) << "at 60 bpm the hue stays";
}

// --bar-offset moves bar 1 into the input: 0.1 s in, with the first frame at
// host time 1.85, puts a bar line at 1.95 instead of 2.0, so the hue steps a
// frame earlier; three beats a bar put it at 1.5 s, before any frame.
TEST(RenderCommand, BarOffsetAndBeatsPerBarMoveTheHueStep) {
  TemporaryFolder folder;
  Image figure = vyxhosttest::solidPicture(96, 24, 0, 0, 0, 0);
  vyxhosttest::fillRect(figure, 40, 2, 16, 20, 240, 240, 240, 255);
  std::string error;
  ASSERT_TRUE(vyxhost::writePngFile(folder.file("figure.png"), figure, error)) << error;
  struct Case {
    std::vector<std::string> options;
    int stepAfterFrame;  // 0: no step between the three frames
  };
  for (const Case& c : {Case{{}, 2}, Case{{"--bar-offset", "0.1"}, 1}, Case{{"--beats-per-bar", "3"}, 0}}) {
    std::vector<std::string> arguments = {"render", "-y", "-i", folder.file("figure.png"), "--start", "1.85",
                                          "--fps", "10", "--frames", "3", "--bpm", "120", "--set", "Cycle=1",
                                          "--set", "Cols=1", "--set", "Rows=1", "--set", "Scale=1",
                                          "-o", folder.file("step-%02d.png")};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const RunResult run = runInProcess(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Image> frames = decodeAllFrames(folder.file("step-%02d.png"));
    ASSERT_EQ(frames.size(), 3u);
    for (int frame = 1; frame < 3; ++frame) {
      const int difference = largestDifference(frames[frame - 1], frames[frame]);
      if (frame == c.stepAfterFrame)
        EXPECT_GT(difference, 40) << "a bar starts before frame " << frame + 1 << " with " << testing::PrintToString(c.options);
      else
        EXPECT_LE(difference, 1) << "no bar starts before frame " << frame + 1 << " with " << testing::PrintToString(c.options);
    }
  }
}

}  // namespace
