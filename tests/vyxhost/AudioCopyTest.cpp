// The input's sound comes along into video outputs, copied as it is, from
// the render's start to its end; --no-audio leaves it out. The sound is
// vyxhost's alone, whatever the plug-in draws: the renders run the
// pass-through test plug-in, whose frames cost next to nothing.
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

// Seconds of sound in a file (the sum of its audio packets), or -1 when it has none.
double secondsOfSound(const std::string& path) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return -2.0;
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  double seconds = -1.0;
  if (index >= 0) {
    seconds = 0.0;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == index) seconds += packet->duration * av_q2d(format->streams[index]->time_base);
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
  }
  avformat_close_input(&format);
  return seconds;
}

class AudioCopy : public testing::Test {
 protected:
  // Two seconds of a test picture with a tone, as a camera clip with sound.
  static void SetUpTestSuite() {
    folder = new TemporaryFolder;
    ASSERT_EQ(vyxhosttest::runShell(folder->path(),
                                    "ffmpeg -v error -f lavfi -i testsrc=size=64x36:rate=30:duration=2 -f lavfi -i "
                                    "sine=frequency=440:duration=2 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "
                                    "clip.mp4"),
              0)
        << "ffmpeg makes the clip (scripts/test.sh installs it)";
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  static TemporaryFolder* folder;
};

TemporaryFolder* AudioCopy::folder = nullptr;

TEST_F(AudioCopy, SoundSurvivesIntoEveryVideoContainer) {
  for (const char* output : {"out.mp4", "out.mov", "out.mkv"}) {
    const RunResult run =
        runInProcess({"render", "-y", "--plugin", kPlugin, "-i", "clip.mp4", "-o", output}, folder->path());
    ASSERT_EQ(run.status, 0) << output << ": " << run.err;
    // AAC comes in frames of 1024 samples: the last may run past the picture.
    EXPECT_NEAR(secondsOfSound(folder->file(output)), 2.0, 0.05) << output;
  }
}

TEST_F(AudioCopy, SoundFollowsTheRenderedPartOrIsLeftOut) {
  RunResult run = runInProcess(
      {"render", "-y", "--plugin", kPlugin, "-i", "clip.mp4", "--ss", "0.5", "--to", "1.5", "-o", "part.mkv"},
      folder->path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NEAR(secondsOfSound(folder->file("part.mkv")), 1.0, 0.05);

  run = runInProcess({"render", "-y", "--plugin", kPlugin, "-i", "clip.mp4", "--no-audio", "-o", "silent.mp4"},
                     folder->path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(secondsOfSound(folder->file("silent.mp4")), -1.0);

  // A picture format holds no sound, and says nothing about it.
  run = runInProcess({"render", "-y", "--plugin", kPlugin, "-i", "clip.mp4", "--frames", "3", "-o", "loop.gif"},
                     folder->path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("sound"), std::string::npos) << run.err;
}

}  // namespace
