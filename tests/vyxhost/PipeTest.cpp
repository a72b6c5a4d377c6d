// "-" for standard input and output: frames flow through a pipe into ffmpeg
// and into vyxhost itself, with the summary kept off the picture stream.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/vyxhost/support/Pictures.h"
#include "tests/vyxhost/support/VyxhostRun.h"

namespace {

using vyxhosttest::TemporaryFolder;

constexpr int kPipedFrames = 5;

std::string vyxhost() { return std::string("'") + VYXHOST_PATH + "'"; }

TEST(Pipe, FramesFlowIntoFfmpeg) {
  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null"), 0) << "ffmpeg is not installed (scripts/test.sh installs it)";
  TemporaryFolder folder;
  ASSERT_EQ(vyxhosttest::runShell(
                folder.path(), vyxhost() + " render --size 64x36 --frames 5 -o - 2>summary.txt | ffmpeg -v error -i - "
                                           "-c:v ffv1 -pix_fmt bgra out.mkv"),
            0);
  const std::vector<vyxhost::Image> frames = vyxhosttest::decodeAllFrames(folder.file("out.mkv"));
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kPipedFrames));
  EXPECT_EQ(frames[0].width, 64);
  EXPECT_EQ(frames[0].height, 36);
  // The summary went to standard error, not into the stream, after the key's line.
  std::ifstream summary(folder.file("summary.txt"));
  std::string line;
  std::getline(summary, line);
  EXPECT_EQ(line.rfind("vyxhost: keying by the input's alpha", 0), 0u) << line;
  std::getline(summary, line);
  EXPECT_EQ(line, "rendered 5 frames at 64x36, 30 fps, to standard output; key: alpha");
}

// The stream on standard output is the same picture as a file: lossless,
// with alpha. Read back through standard input with Mix 0, no inertia and no
// edge smoothing, it passes as is.
TEST(Pipe, StandardOutputIntoStandardInputKeepsThePicture) {
  TemporaryFolder folder;
  const std::string render = vyxhost() + " render --size 64x36 --frames 5 --set Cols=1 --set Rows=1 ";
  ASSERT_EQ(vyxhosttest::runShell(folder.path(), "mkdir piped direct"), 0);
  ASSERT_EQ(vyxhosttest::runShell(
                folder.path(),
                render + "-o - 2>/dev/null | " + vyxhost() +
                    " render -i - --set Mix=0 --set Inertia=0 --set Edge_Smooth=0 -o piped/%04d.png 2>/dev/null"),
            0);
  ASSERT_EQ(vyxhosttest::runShell(folder.path(), render + "-o direct/%04d.png 2>/dev/null"), 0);
  const std::vector<vyxhost::Image> piped = vyxhosttest::decodeAllFrames(folder.file("piped/%04d.png"));
  const std::vector<vyxhost::Image> direct = vyxhosttest::decodeAllFrames(folder.file("direct/%04d.png"));
  ASSERT_EQ(piped.size(), static_cast<std::size_t>(kPipedFrames));
  ASSERT_EQ(direct.size(), piped.size());
  // Straight alpha in the stream: premultiplying again may round by one.
  for (std::size_t frame = 0; frame < piped.size(); ++frame)
    EXPECT_LE(vyxhosttest::largestDifference(piped[frame], direct[frame]), 2) << "frame " << frame;

  const vyxhosttest::RunResult empty = vyxhosttest::runVyxhost({"render", "-i", "-", "-o", "x.png"}, folder.path());
  EXPECT_EQ(empty.status, 1) << "standard input closed: no stream";
  EXPECT_NE(empty.err.find("standard input holds no video"), std::string::npos) << empty.err;
}

}  // namespace
