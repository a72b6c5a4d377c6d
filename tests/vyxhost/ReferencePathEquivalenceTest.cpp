// The specialised drawing path against the general one kept as reference:
// 48 frames of the built-in performer through the built plug-in, once by an
// instance created with FX_REFERENCE_PATH set (general main program, loop
// debris renderer) and once by one created without, for the defaults and
// four feature combinations, each with debris off and on. The two pictures
// must agree within the look's tolerance: mean absolute difference under
// 0.5/255 and 99.5th percentile under 3/255 over all frames and channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/HostFrame.h"
#include "vyxhost/FrameSource.h"
#include "vyxhost/HostFrames.h"
#include "vyxhost/PluginSession.h"

namespace referencepathtest {
namespace {

// Wide and low: the fields stay at 480 x 80 and the loop debris renderer,
// which visits every piece at every output pixel, stays cheap.
constexpr int kOutputWidth = 240;
constexpr int kOutputHeight = 40;
constexpr int kFrames = 48;
constexpr double kMaxMeanDifference = 0.5;  // in 1/255
constexpr int kMaxPercentile995 = 3;        // in 1/255

struct Combination {
  const char* name;
  std::vector<std::string> settings;
  bool debris;
};

const Combination kCombinations[] = {
    {"Defaults", {}, false},
    {"Studio3D", {"Studio_3D=0.7"}, false},
    {"Volume3D", {"Volume_3D=0.6"}, false},
    {"MotionReveal", {"Motion_Mode=1", "Motion=1"}, false},
    {"Mix", {"Mix=0.5"}, false},
    {"DefaultsWithDebris", {}, true},
    {"Studio3DWithDebris", {"Studio_3D=0.7"}, true},
    {"Volume3DWithDebris", {"Volume_3D=0.6"}, true},
    {"MotionRevealWithDebris", {"Motion_Mode=1", "Motion=1"}, true},
    {"MixWithDebris", {"Mix=0.5"}, true},
};

void PrintTo(const Combination& c, std::ostream* os) { *os << c.name; }

// Sets or clears the reference switch for the instances created in its scope.
class ReferenceSwitch {
 public:
  explicit ReferenceSwitch(bool on) {
    if (on)
      setenv("FX_REFERENCE_PATH", "1", 1);
    else
      unsetenv("FX_REFERENCE_PATH");
  }
  ~ReferenceSwitch() { unsetenv("FX_REFERENCE_PATH"); }
  ReferenceSwitch(const ReferenceSwitch&) = delete;
  ReferenceSwitch& operator=(const ReferenceSwitch&) = delete;
};

// Settings applied from one frame of the run on.
struct SettingsChange {
  int frame;
  std::vector<std::string> settings;
};

// How one run goes beyond its combination: its size, and settings changed on the way.
struct RunShape {
  int width = kOutputWidth;
  int height = kOutputHeight;
  std::vector<SettingsChange> changes;
};

void applySettings(const vyxhost::PluginSession& session, const vyxhost::PluginDescription& description,
                   const std::vector<std::string>& arguments) {
  vyxhost::Failure failure;
  std::vector<vyxhost::ParameterSetting> settings;
  ASSERT_TRUE(vyxhost::collectSettings(description.parameters, "", arguments, settings, failure)) << failure.message;
  ASSERT_TRUE(session.apply(settings, failure)) << failure.message;
}

// The frames one instance draws from the performer, one picture after the other.
void renderPerformer(const Combination& combination, bool reference, std::vector<std::uint8_t>& pictures,
                     const RunShape& run = {}) {
  vyxhost::PluginSession session;
  vyxhost::Failure failure;
  ASSERT_TRUE(session.load(VYX_GLOWFIGURES_PATH, failure)) << failure.message;
  {
    const ReferenceSwitch referenceSwitch(reference);
    ASSERT_TRUE(session.createInstance({run.width, run.height}, failure)) << failure.message;
  }
  vyxhost::PluginDescription description;
  ASSERT_TRUE(session.describe(description, failure)) << failure.message;
  std::vector<std::string> arguments = combination.settings;
  if (combination.debris) {
    arguments.push_back("Material=Sparks");
    arguments.push_back("Debris=1");
  }
  ASSERT_NO_FATAL_FAILURE(applySettings(session, description, arguments));

  vyxhost::SourceOptions options;
  options.width = run.width;
  options.height = run.height;
  options.frames = kFrames;
  const std::unique_ptr<vyxhost::FrameSource> performer = vyxhost::openPerformerSource(options);
  ASSERT_TRUE(performer);
  vyxhost::HostFrames frames;
  ASSERT_TRUE(frames.create({run.width, run.height}, {run.width, run.height}, false));
  vyxhost::Image picture;
  vyxhost::Image drawn;
  std::string error;
  for (int frame = 0; frame < kFrames; ++frame) {
    for (const SettingsChange& change : run.changes) {
      if (change.frame == frame) {
        ASSERT_NO_FATAL_FAILURE(applySettings(session, description, change.settings));
      }
    }
    ASSERT_TRUE(performer->next(picture, error)) << "frame " << frame << ": " << error;
    ASSERT_TRUE(frames.upload(picture));
    hostkit::FrameSettings frameSettings;
    frameSettings.hostTime = frame / performer->fps();
    ASSERT_EQ(hostkit::runHostFrame(session.library(), session.instance(), frames.frameInput(), frames.output(),
                                    frameSettings),
              FF_SUCCESS)
        << "frame " << frame;
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
    frames.readBack(drawn);
    pictures.insert(pictures.end(), drawn.rgba.begin(), drawn.rgba.end());
  }
  frames.release();
  session.close();
}

// Within the look's tolerance over every frame and channel; the figures go to
// the log, so the margin can be followed over time.
void expectEquivalent(const char* name, const std::vector<std::uint8_t>& reference,
                      const std::vector<std::uint8_t>& specialised);

class ReferencePathEquivalence : public testing::TestWithParam<Combination> {};

TEST_P(ReferencePathEquivalence, SpecialisedFramesMatchTheReferenceFrames) {
  std::vector<std::uint8_t> reference;
  std::vector<std::uint8_t> specialised;
  ASSERT_NO_FATAL_FAILURE(renderPerformer(GetParam(), true, reference));
  ASSERT_NO_FATAL_FAILURE(renderPerformer(GetParam(), false, specialised));
  ASSERT_EQ(reference.size(), std::size_t(kFrames) * kOutputWidth * kOutputHeight * 4);
  expectEquivalent(GetParam().name, reference, specialised);
}

INSTANTIATE_TEST_SUITE_P(Combinations, ReferencePathEquivalence, testing::ValuesIn(kCombinations),
                         [](const testing::TestParamInfo<Combination>& info) { return std::string(info.param.name); });

// An input over four times the field width: at the defaults the stabilised
// picture is kept only where the mask reads it (the compact layout). Mix and
// motion reveal read the whole picture and bring the full layout back for a
// while; the history must carry over into the compact layout and the full
// layout must restart cleanly. Wide and low, so the fields stay 480 x 20.
TEST(ReferencePathEquivalenceWideInput, CompactStabilisationMatchesTheReference) {
  const Combination defaults{"WideInput", {}, false};
  RunShape run;
  run.width = 2880;
  run.height = 120;
  run.changes = {{12, {"Mix=0.5"}}, {20, {"Mix=1"}}, {28, {"Motion_Mode=1"}}, {36, {"Motion_Mode=0"}}};
  std::vector<std::uint8_t> reference;
  std::vector<std::uint8_t> specialised;
  ASSERT_NO_FATAL_FAILURE(renderPerformer(defaults, true, reference, run));
  ASSERT_NO_FATAL_FAILURE(renderPerformer(defaults, false, specialised, run));
  ASSERT_EQ(reference.size(), std::size_t(kFrames) * run.width * run.height * 4);
  expectEquivalent(defaults.name, reference, specialised);
}

void expectEquivalent(const char* name, const std::vector<std::uint8_t>& reference,
                      const std::vector<std::uint8_t>& specialised) {
  ASSERT_EQ(reference.size(), specialised.size());

  std::vector<int> differences(reference.size());
  long sum = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    differences[i] = std::abs(int(reference[i]) - int(specialised[i]));
    sum += differences[i];
  }
  const double mean = double(sum) / double(differences.size());
  const auto rank = static_cast<std::ptrdiff_t>(0.995 * double(differences.size() - 1));
  std::nth_element(differences.begin(), differences.begin() + rank, differences.end());
  const int percentile995 = differences[static_cast<std::size_t>(rank)];
  const int largest = *std::max_element(differences.begin(), differences.end());
  std::printf("%s: mean %.4f/255, 99.5th percentile %d/255, largest %d/255\n", name, mean, percentile995, largest);
  EXPECT_LT(mean, kMaxMeanDifference);
  EXPECT_LT(percentile995, kMaxPercentile995);
}

}  // namespace
}  // namespace referencepathtest
