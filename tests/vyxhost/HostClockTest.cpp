// The host time and bar phase sent with every frame.
#include <gtest/gtest.h>

#include "vyxhost/HostClock.h"

namespace {

using vyxhost::HostClock;

struct PhaseCase {
  double bpm;
  double seconds;
  double phase;
  double barStart = 0.0;
  int beatsPerBar = 4;
};

void PrintTo(const PhaseCase& testCase, std::ostream* out) {
  *out << testCase.seconds << " s at " << testCase.bpm << " bpm";
}

class BarPhase : public testing::TestWithParam<PhaseCase> {};

TEST_P(BarPhase, FollowsTheClockFromTheBarStart) {
  HostClock clock;
  clock.bpm = GetParam().bpm;
  clock.barStart = GetParam().barStart;
  clock.beatsPerBar = GetParam().beatsPerBar;
  EXPECT_NEAR(clock.barPhaseAt(GetParam().seconds), GetParam().phase, 1e-9);
  EXPECT_FLOAT_EQ(clock.beatAt(GetParam().seconds).bpm, static_cast<float>(GetParam().bpm));
}

INSTANTIATE_TEST_SUITE_P(Table, BarPhase,
                         testing::Values(PhaseCase{120, 0.0, 0.0}, PhaseCase{120, 1.0, 0.5}, PhaseCase{120, 2.0, 0.0},
                                         PhaseCase{120, 2.5, 0.25}, PhaseCase{60, 2.0, 0.5}, PhaseCase{240, 0.25, 0.25},
                                         // Before zero the phase still rises through each bar.
                                         PhaseCase{120, -0.5, 0.75},
                                         // Just short of a bar end, too close for a float: the next bar.
                                         PhaseCase{120, 2.0 - 1e-12, 0.0},
                                         // Bars from a first strong beat, and before it.
                                         PhaseCase{120, 0.512, 0.0, 0.512}, PhaseCase{120, 1.512, 0.5, 0.512},
                                         PhaseCase{120, 0.012, 0.75, 0.512},
                                         // Three beats a bar: 1.5 s at 120 bpm.
                                         PhaseCase{120, 1.5, 0.0, 0.0, 3}, PhaseCase{120, 0.75, 0.5, 0.0, 3}));

TEST(HostClock, FramesAdvanceFromTheStartAtTheFrameRate) {
  HostClock clock;
  clock.start = 1.5;
  clock.fps = 25.0;
  EXPECT_DOUBLE_EQ(clock.timeOfFrame(0), 1.5);
  EXPECT_DOUBLE_EQ(clock.timeOfFrame(50), 3.5);
}

}  // namespace
