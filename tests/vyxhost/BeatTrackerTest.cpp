// The tempo and bar 1 of an input's sound, from click tracks made here: a
// beat's click or thump at a known tempo, each bar's first beat louder; and
// render --bpm auto, which sets the host clock by them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/Pictures.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/media/BeatTracker.h"

namespace {

using vyxhosttest::RunResult;
using vyxhosttest::runInProcess;
using vyxhosttest::TemporaryFolder;

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

enum class Sound { Click, ThumpAndNoise };

struct ClickTrack {
  const char* name;
  Sound sound;
  double bpm;
  double firstDownbeat;  // seconds
  int pickupBeats;       // quiet beats before bar 1, as a song's upbeat
  double seconds;
  double accent = 0.9;  // the loudness of a bar's first beat; the others' is 0.35
};

void PrintTo(const ClickTrack& track, std::ostream* out) { *out << track.name; }

// One beat's sound at `t` seconds after it starts: a decaying sine burst, or
// a falling low thump; `loudness` 1 for a bar's first beat.
float beatSample(Sound sound, double t, double loudness) {
  if (sound == Sound::Click) return static_cast<float>(loudness * std::exp(-t / 0.02) * std::sin(2 * kPi * 1000 * t));
  // 120 Hz falling towards 45 Hz: the phase is the integral of the frequency.
  const double phase = 2 * kPi * (45 * t + 75 * 0.04 * (1 - std::exp(-t / 0.04)));
  return static_cast<float>(loudness * std::exp(-t / 0.09) * std::sin(phase));
}

std::vector<float> makeTrack(const ClickTrack& track) {
  std::vector<float> samples(static_cast<std::size_t>(track.seconds * kRate), 0.0f);
  const double period = 60.0 / track.bpm;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-0.08f, 0.08f);
  if (track.sound == Sound::ThumpAndNoise)
    for (float& sample : samples) sample = noise(random);
  for (int beat = -track.pickupBeats;; ++beat) {
    const double start = track.firstDownbeat + beat * period;
    if (start >= track.seconds) break;
    const double loudness = beat >= 0 && beat % 4 == 0 ? track.accent : 0.35;
    const auto first = static_cast<std::size_t>(std::lround(start * kRate));
    for (std::size_t i = first; i < samples.size() && i < first + kRate / 4; ++i)
      samples[i] += beatSample(track.sound, static_cast<double>(i - first) / kRate, loudness);
  }
  return samples;
}

// 16-bit mono PCM, the plainest file FFmpeg reads.
void writeWav(const std::string& path, const std::vector<float>& samples) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  auto word = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xff), file);
  };
  std::fputs("RIFF", file);
  word(36 + dataBytes, 4);
  std::fputs("WAVEfmt ", file);
  word(16, 4);
  word(1, 2);  // PCM
  word(1, 2);  // one channel
  word(kRate, 4);
  word(kRate * 2, 4);
  word(2, 2);
  word(16, 2);
  std::fputs("data", file);
  word(dataBytes, 4);
  for (float sample : samples)
    word(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767))), 2);
  std::fclose(file);
}

class TempoOfClickTrack : public testing::TestWithParam<ClickTrack> {};

TEST_P(TempoOfClickTrack, FindsTheTempoAndTheFirstStrongBeat) {
  if (!vyxhost::beatTrackingAvailable()) GTEST_SKIP() << "built without aubio (libaubio-dev)";
  const ClickTrack& track = GetParam();
  TemporaryFolder folder;
  const std::string path = folder.file("track.wav");
  writeWav(path, makeTrack(track));
  const vyxhost::TempoFound found = vyxhost::findTempoOfFile(path, 4);
  ASSERT_TRUE(found.found) << found.whyNot;
  EXPECT_NEAR(found.bpm, track.bpm, 0.5);
  EXPECT_NEAR(found.firstDownbeat, track.firstDownbeat, 0.030);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TempoOfClickTrack,
    testing::Values(ClickTrack{"Click90", Sound::Click, 90, 0.5, 0, 20},
                    ClickTrack{"Click120", Sound::Click, 120, 0.512, 0, 16},
                    ClickTrack{"Click120FromTheStart", Sound::Click, 120, 0.0, 0, 16},
                    ClickTrack{"Click128LateStart", Sound::Click, 128, 1.3, 0, 16},
                    // Bar 1 is the first loud beat, not the first beat heard.
                    ClickTrack{"Click120WithUpbeat", Sound::Click, 120, 1.0, 1, 16},
                    ClickTrack{"Thump90", Sound::ThumpAndNoise, 90, 0.25, 0, 20},
                    ClickTrack{"Thump120WithUpbeats", Sound::ThumpAndNoise, 120, 0.8, 2, 16},
                    ClickTrack{"Thump128", Sound::ThumpAndNoise, 128, 0.4, 0, 16},
                    // No beat louder than the others: bar 1 is the first beat.
                    ClickTrack{"EvenClicks120", Sound::Click, 120, 0.3, 0, 16, 0.35},
                    ClickTrack{"EvenThumps90", Sound::ThumpAndNoise, 90, 0.6, 0, 20, 0.35}),
    [](const testing::TestParamInfo<ClickTrack>& info) { return std::string(info.param.name); });

TEST(TempoOfSound, WithoutASteadyBeatIsNotFoundAndSaysWhy) {
  if (!vyxhost::beatTrackingAvailable()) GTEST_SKIP() << "built without aubio (libaubio-dev)";
  TemporaryFolder folder;
  // A held tone: sound, but no beat.
  std::vector<float> tone(static_cast<std::size_t>(8 * kRate));
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * static_cast<float>(std::sin(2 * kPi * 440 * i / kRate));
  writeWav(folder.file("tone.wav"), tone);
  vyxhost::TempoFound found = vyxhost::findTempoOfFile(folder.file("tone.wav"), 4);
  EXPECT_FALSE(found.found);
  EXPECT_NE(found.whyNot.find("beat"), std::string::npos) << found.whyNot;

  writeWav(folder.file("silence.wav"), std::vector<float>(static_cast<std::size_t>(4 * kRate), 0.0f));
  found = vyxhost::findTempoOfFile(folder.file("silence.wav"), 4);
  EXPECT_FALSE(found.found);
  EXPECT_FALSE(found.whyNot.empty());
}

// A second of a test picture per two beats, with the click track as its sound.
class RenderBpmAuto : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new TemporaryFolder;
    writeWav(folder->file("track.wav"), makeTrack(ClickTrack{"Click120", Sound::Click, 120, 0.512, 1, 12}));
    ASSERT_EQ(vyxhosttest::runShell(folder->path(),
                                    "ffmpeg -v error -f lavfi -i testsrc=size=32x18:rate=10:duration=12 -i track.wav "
                                    "-c:v ffv1 -c:a flac -shortest clip.mkv && ffmpeg -v error -f lavfi -i "
                                    "testsrc=size=32x18:rate=10:duration=2 -c:v ffv1 silent.mkv"),
              0)
        << "ffmpeg makes the clips (scripts/test.sh installs it)";
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  static RunResult render(std::vector<std::string> extra, const char* input = "clip.mkv") {
    std::vector<std::string> arguments = {"render", "-y", "--plugin", VYXHOST_PASS_THROUGH_PLUGIN, "-i", input,
                                          "--frames", "1", "-o", "last.png"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runInProcess(arguments, folder->path());
  }
  static TemporaryFolder* folder;
};

TemporaryFolder* RenderBpmAuto::folder = nullptr;

// The tempo line's numbers: "tempo 120.0 BPM, bar 1 at 0.512 s".
bool readTempoLine(const std::string& text, double& bpm, double& bar) {
  const std::size_t at = text.find("vyxhost: tempo ");
  return at != std::string::npos &&
         std::sscanf(text.c_str() + at, "vyxhost: tempo %lf BPM, bar 1 at %lf s", &bpm, &bar) == 2;
}

TEST_F(RenderBpmAuto, TellsTheTempoAndBarOneItFoundOrWasGiven) {
  if (!vyxhost::beatTrackingAvailable()) GTEST_SKIP() << "built without aubio (libaubio-dev)";
  struct Case {
    std::vector<std::string> options;
    double bpm;
    double bar;
  };
  for (const Case& c : {Case{{"--bpm", "auto"}, 120.0, 0.512}, Case{{"--bpm", "auto", "--bar-offset", "0.25"}, 120.0, 0.25}}) {
    const RunResult run = render(c.options);
    ASSERT_EQ(run.status, 0) << run.err;
    double bpm = 0.0, bar = 0.0;
    ASSERT_TRUE(readTempoLine(run.err, bpm, bar)) << run.err;
    EXPECT_NEAR(bpm, c.bpm, 0.06) << run.err;
    EXPECT_NEAR(bar, c.bar, 0.030) << run.err;
    EXPECT_NE(run.err.find("--bpm N and --bar-offset SECONDS override"), std::string::npos) << run.err;
  }
  // A tempo given is used as given: nothing is listened for, nothing told.
  const RunResult given = render({"--bpm", "90", "--bar-offset", "0.5"});
  ASSERT_EQ(given.status, 0) << given.err;
  EXPECT_EQ(given.err.find("tempo"), std::string::npos) << given.err;
}

TEST_F(RenderBpmAuto, WithoutSoundWarnsAndKeepsTheDefaultTempo) {
  if (!vyxhost::beatTrackingAvailable()) GTEST_SKIP() << "built without aubio (libaubio-dev)";
  const RunResult run = render({"--bpm", "auto"}, "silent.mkv");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("warning: --bpm auto found no tempo"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("has no sound"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("120 BPM"), std::string::npos) << run.err;
}

TEST_F(RenderBpmAuto, RefusesABadTempoOrBarLength) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--bpm", "fast"}, {"--bpm", "0"}, {"--beats-per-bar", "0"}, {"--bar-offset", "x"}}) {
    const RunResult run = render(options);
    EXPECT_EQ(run.status, 2) << options[0] << " " << options[1] << ": " << run.err;
  }
}

// The effect's hue steps at every bar: with --bpm auto on a clip whose bar 1
// is 0.35 s in at 120 BPM, it steps between the frames at 0.3 and 0.4 s and
// again between 2.3 and 2.4 s, and nowhere else (at the default clock it
// would step at 0 and 2 s).
TEST(RenderBpmAutoPicture, TheHueStepsOnTheBarLinesOfTheSound) {
  if (!vyxhost::beatTrackingAvailable()) GTEST_SKIP() << "built without aubio (libaubio-dev)";
  TemporaryFolder folder;
  writeWav(folder.file("track.wav"), makeTrack(ClickTrack{"Click120", Sound::Click, 120, 0.35, 0, 8}));
  // A still white figure on black, the luma key's kind of clip.
  ASSERT_EQ(vyxhosttest::runShell(folder.path(),
                                  "ffmpeg -v error -f lavfi -i color=black:size=96x24:rate=10:duration=8 -i track.wav "
                                  "-vf drawbox=x=40:y=2:w=16:h=20:color=white:t=fill -c:v ffv1 -c:a flac -shortest "
                                  "clip.mkv"),
            0);
  const RunResult run = runInProcess({"render", "-y", "-i", "clip.mkv", "--frames", "27", "--bpm", "auto", "--set",
                                      "Cycle=1", "--set", "Cols=1", "--set", "Rows=1", "--set", "Scale=1", "-o",
                                      "frame-%02d.png"},
                                     folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<vyxhost::Image> frames = vyxhosttest::decodeAllFrames(folder.file("frame-%02d.png"));
  ASSERT_EQ(frames.size(), 27u);
  std::vector<int> steps;  // the frames a new hue starts at
  for (std::size_t frame = 1; frame < frames.size(); ++frame)
    if (vyxhosttest::largestDifference(frames[frame - 1], frames[frame]) > 40) steps.push_back(static_cast<int>(frame));
  EXPECT_EQ(steps, (std::vector<int>{4, 24})) << run.err;
}

}  // namespace
