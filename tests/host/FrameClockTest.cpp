// The frame clock in both modes, with the wall clock injected.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host/FrameClock.h"

namespace {

// The clock takes a plain function pointer, which cannot carry state, so the fake reading lives in
// a variable at file scope.
std::int64_t fakeNow = 0;
std::int64_t readFakeNow() { return fakeNow; }

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct HostTimeCase {
  const char* what;
  std::vector<double> hostTimes;  // one per frame
  float time;                     // after the last frame
  float deltaTime;
};

void PrintTo(const HostTimeCase& c, std::ostream* os) { *os << c.what; }

class HostTimeClockTest : public ::testing::TestWithParam<HostTimeCase> {};

// A step is the difference from the previous time, limited to 0..0.25. A new clock stands at 0, so
// a first frame at 10 steps 10 and is cut to 0.25. Times wrap by remainder: 4097.5 becomes 1.5,
// and going from 4095.9 to 4096.1 lands on 0.1, a backward step that gives 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, HostTimeClockTest,
    ::testing::Values(HostTimeCase{"first frame clamps", {10.0}, 10.0f, 0.25f},
                      HostTimeCase{"steady steps", {10.0, 10.1, 10.2}, 10.2f, 0.1f},
                      HostTimeCase{"wraps at 4096 s", {4097.5}, 1.5f, 0.25f},
                      HostTimeCase{"a wrap is a step back", {4095.9, 4096.1}, 0.1f, 0.0f},
                      HostTimeCase{"never sent", {0.0, 0.0}, 0.0f, 0.0f},
                      HostTimeCase{"negative keeps its sign", {-1.0}, -1.0f, 0.0f},
                      HostTimeCase{"backwards", {5.0, 4.0}, 4.0f, 0.0f},
                      HostTimeCase{"NaN stands still", {10.0, 10.1, kNaN}, 10.1f, 0.0f},
                      HostTimeCase{"infinity stands still", {3.0, std::numeric_limits<double>::infinity()}, 3.0f, 0.0f},
                      HostTimeCase{"after NaN from where it stood", {10.0, kNaN, 10.1}, 10.1f, 0.1f}),
    [](const ::testing::TestParamInfo<HostTimeCase>& info) {
      std::string name = info.param.what;
      // GoogleTest accepts only letters, digits and underscores here, so "wraps at 4096 s" becomes
      // "wraps_at_4096_s". The cast is needed because isalnum is undefined for negative character
      // values.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_P(HostTimeClockTest, FollowsHostTime) {
  FrameClock clock(&readFakeNow);
  for (double hostTime : GetParam().hostTimes) clock.Advance(FrameClock::Mode::HostTime, hostTime);
  EXPECT_NEAR(clock.time(), GetParam().time, 1e-4f);
  EXPECT_NEAR(clock.deltaTime(), GetParam().deltaTime, 1e-4f);
  // Frames are counted even when the time stands still, so the NaN case with three host times ends
  // at frame 3.
  EXPECT_EQ(clock.frame(), static_cast<std::int32_t>(GetParam().hostTimes.size()));
}

TEST(HostTimeClock, StepsOfSteadyFrames) {
  FrameClock clock(&readFakeNow);
  const double hostTimes[] = {10.0, 10.1, 10.2};
  const float deltas[] = {0.25f, 0.1f, 0.1f};
  for (int i = 0; i < 3; ++i) {
    clock.Advance(FrameClock::Mode::HostTime, hostTimes[i]);
    EXPECT_FLOAT_EQ(clock.time(), static_cast<float>(hostTimes[i]));
    // Floats near 10 lie about 1e-6 apart, so a step need not equal 0.1f exactly.
    EXPECT_NEAR(clock.deltaTime(), deltas[i], 1e-5f);
  }
}

TEST(WallClock, CountsFromConstruction) {
  // This must be set before construction, which takes the start time. At this size neighbouring
  // floats are about 137 seconds apart, so the start has to be subtracted before the value is
  // narrowed, or a 16 ms step would vanish.
  fakeNow = 1'700'000'000'000'000'000;  // a realistic epoch reading
  FrameClock clock(&readFakeNow);
  EXPECT_EQ(clock.startTime(), fakeNow);

  // The first delta of 0.5 is larger than the 0.25 limit of host time and still passes unchanged.
  const struct {
    std::int64_t afterStartNs;
    float time;
    float deltaTime;
  } frames[] = {
      {500'000'000, 0.5f, 0.5f},      // the first delta is the whole time since construction
      {516'000'000, 0.516f, 0.016f},  // 16 ms later
      {532'000'000, 0.532f, 0.016f},
      {400'000'000, 0.4f, -0.132f},  // the system clock was set back: no clamp
  };
  // Kept separately because fakeNow moves in the loop while the offsets count from construction.
  const std::int64_t start = fakeNow;
  for (std::size_t i = 0; i < std::size(frames); ++i) {
    fakeNow = start + frames[i].afterStartNs;
    clock.Advance(FrameClock::Mode::WallClock, 123.0);  // host time plays no part
    EXPECT_NEAR(clock.time(), frames[i].time, 1e-6f) << i;
    EXPECT_NEAR(clock.deltaTime(), frames[i].deltaTime, 1e-6f) << i;
    EXPECT_EQ(clock.frame(), static_cast<std::int32_t>(i + 1));
  }
}

TEST(WallClock, ReadsTheSystemClockByDefault) {
  // Readings before and after construction bracket the start time without needing its exact value.
  const std::int64_t before = FrameClock::wallClockNow();
  FrameClock clock;
  EXPECT_GE(clock.startTime(), before);
  EXPECT_LE(clock.startTime(), FrameClock::wallClockNow());
}

TEST(ClockMode, ChosenByTheEnvironmentOncePerProcess) {
  ::unsetenv("FX_DEMO_CLOCK");
  EXPECT_EQ(FrameClock::modeFromEnvironment(), FrameClock::Mode::WallClock);
  // The process mode may have been settled by an earlier caller, so the test does not assume which
  // mode it is, only that a later change of the environment leaves it alone.
  const FrameClock::Mode decided = FrameClock::processMode();
  ::setenv("FX_DEMO_CLOCK", "", 1);  // present, empty value
  EXPECT_EQ(FrameClock::modeFromEnvironment(), FrameClock::Mode::HostTime);
  EXPECT_EQ(FrameClock::processMode(), decided);
  ::unsetenv("FX_DEMO_CLOCK");
}

}  // namespace
