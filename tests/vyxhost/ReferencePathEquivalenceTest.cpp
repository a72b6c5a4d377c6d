// The specialised drawing path against the general one kept as reference:
// 48 frames of the built-in performer through the built plug-in, once by an
// instance created with FX_REFERENCE_PATH set (general main program, loop
// debris renderer) and once by one created without, for the defaults and
// four feature combinations, each with debris off and on. The two pictures
// must agree within the look's tolerance: mean absolute difference under
// 0.5/255 and 99.5th percentile under 3/255 over all frames and channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/vyxhost/support/PerformerFrames.h"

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

// How one run goes beyond its combination: its size, and settings changed on the way.
struct RunShape {
  int width = kOutputWidth;
  int height = kOutputHeight;
  std::vector<vyxhosttest::SettingsChange> changes;
};

// The frames one instance draws from the performer, one picture after the other.
void renderPerformer(const Combination& combination, bool reference, std::vector<std::uint8_t>& pictures,
                     const RunShape& shape = {}) {
  vyxhosttest::PerformerRun run;
  run.pluginPath = VYX_GLOWFIGURES_PATH;
  run.width = shape.width;
  run.height = shape.height;
  run.frames = kFrames;
  run.settings = combination.settings;
  if (combination.debris) {
    run.settings.push_back("Material=Sparks");
    run.settings.push_back("Debris=1");
  }
  run.changes = shape.changes;
  run.reference = reference;
  vyxhosttest::renderPerformer(run, pictures);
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
