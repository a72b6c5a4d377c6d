// A clip whose frames come at varying intervals keeps its timing: the
// output lasts as long as the input, and the summary says the rate varies.
// The timing is vyxhost's alone, whatever the plug-in draws: the renders run
// the pass-through test plug-in, whose frames cost next to nothing.
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdlib>

#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"

namespace {

using vyxhosttest::RunResult;
using vyxhosttest::runInProcess;
using vyxhosttest::TemporaryFolder;

const char* const kPlugin = VYXHOST_PASS_THROUGH_PLUGIN;

// From the container's own account.
double durationOf(const std::string& path) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return -1.0;
  avformat_find_stream_info(format, nullptr);
  const double seconds = format->duration == AV_NOPTS_VALUE ? -1.0 : format->duration / double(AV_TIME_BASE);
  avformat_close_input(&format);
  return seconds;
}

TEST(VariableRate, OutputLastsAsLongAsTheInput) {
  TemporaryFolder folder;
  // 30 frames in the first second, then every third frame: 3.07 s of 51 frames.
  ASSERT_EQ(vyxhosttest::runShell(folder.path(),
                                  "ffmpeg -v error -f lavfi -i testsrc=size=64x36:rate=30:duration=3.07 -vf "
                                  "\"select='lt(n\\,30)+not(mod(n\\,3))'\" -fps_mode vfr -c:v libx264 -pix_fmt "
                                  "yuv420p vfr.mkv"),
            0)
      << "ffmpeg makes the clip (scripts/test.sh installs it)";
  const double input = durationOf(folder.file("vfr.mkv"));
  ASSERT_GT(input, 2.9);
  for (const char* output : {"out.mp4", "out.mkv"}) {
    const RunResult run = runInProcess({"render", "--plugin", kPlugin, "-i", "vfr.mkv", "-o", output}, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NEAR(durationOf(folder.file(output)), input, 0.04) << output;
    EXPECT_NE(run.out.find("rendered 51 frames at 64x36, a variable rate"), std::string::npos) << run.out;
  }
  // A rate forced with --fps times every frame alike, as before.
  const RunResult forced =
      runInProcess({"render", "--plugin", kPlugin, "-i", "vfr.mkv", "--fps", "30", "-o", "forced.mp4"}, folder.path());
  ASSERT_EQ(forced.status, 0) << forced.err;
  EXPECT_NEAR(durationOf(folder.file("forced.mp4")), 51.0 / 30.0, 0.04);
  EXPECT_NE(forced.out.find(", 30 fps, "), std::string::npos) << forced.out;
}

}  // namespace
