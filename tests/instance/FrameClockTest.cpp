// The frame clock end to end, through the probe plug-in. The clock mode is
// chosen once per process at the first frame, so each suite here runs in a
// process of its own with FX_DEMO_CLOCK set or unset (CMakeLists.txt).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/instance/support/PluginHost.h"
#include "tests/instance/support/ProcessCase.h"
#include "tests/instance/support/UniformProbe.h"

namespace instancetest {
namespace {

bool demoClockRequested() { return std::getenv("FX_DEMO_CLOCK") != nullptr; }

class FrameClockTest : public PluginHostTest {
 protected:
  void SetUp() override {
    PluginHostTest::SetUp();
    plugin = pluginAt(VYX_PROBE_PLUGIN_PATH);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(probe.create());
  }

  void TearDown() override {
    for (hostkit::PluginInstance& instance : instances) plugin->deinstantiate(instance);
    probe.release();
  }

  hostkit::PluginInstance newInstance() {
    instances.push_back(plugin->instantiate(HostViewport{0, 0, 64, 32}));
    return instances.back();
  }

  const hostkit::PluginLibrary* plugin = nullptr;
  std::vector<hostkit::PluginInstance> instances;
  UniformProbeHost probe;
};

hostkit::FrameSettings atHostTime(double seconds) {
  hostkit::FrameSettings settings;
  settings.hostTime = seconds;
  return settings;
}

// ---- wall-clock mode (FX_DEMO_CLOCK unset) ----

using WallClock = FrameClockTest;

using Clock = std::chrono::steady_clock;
double secondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

TEST_F(WallClock, TimeIsSecondsSinceConstructionAndIgnoresHostTime) {
  VYX_REQUIRE_OWN_PROCESS("WallClock");
  ASSERT_FALSE(demoClockRequested()) << "this case runs with FX_DEMO_CLOCK unset";

  // The clock is read inside each call, so the time a frame sees lies between
  // what a host measures just outside the calls. Loose margin for float
  // rounding and for the plug-in reading the system clock, not a steady one.
  constexpr double kMargin = 0.002;
  const Clock::time_point created = Clock::now();
  hostkit::PluginInstance instance = newInstance();
  const Clock::time_point instantiated = Clock::now();
  ASSERT_TRUE(instance);

  Clock::time_point previousStart = created, previousEnd = instantiated;
  float previousTime = 0;
  for (int frame = 1; frame <= 3; ++frame) {
    // A short pause makes each interval clearly longer than the margin.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const Clock::time_point start = Clock::now();
    const auto reading = probe.frame(*plugin, instance, atHostTime(1000.0));
    const Clock::time_point end = Clock::now();
    ASSERT_TRUE(reading);

    EXPECT_EQ(reading->frame, float(frame));
    EXPECT_GE(reading->deltaTime, secondsBetween(previousEnd, start) - kMargin) << "frame " << frame;
    EXPECT_LE(reading->deltaTime, secondsBetween(previousStart, end) + kMargin) << "frame " << frame;
    EXPECT_NEAR(reading->time, previousTime + reading->deltaTime, 1e-5) << "frame " << frame;
    EXPECT_LE(reading->time, secondsBetween(created, end) + kMargin) << "frame " << frame;
    previousStart = start;
    previousEnd = end;
    previousTime = reading->time;
  }
}

// ---- FX_DEMO_CLOCK set after the first frame (unset at start) ----

using LateDemoClock = FrameClockTest;

TEST_F(LateDemoClock, SettingTheSwitchAfterTheFirstFrameChangesNothing) {
  VYX_REQUIRE_OWN_PROCESS("LateDemoClock");
  ASSERT_FALSE(demoClockRequested()) << "this case starts with FX_DEMO_CLOCK unset";

  hostkit::PluginInstance early = newInstance();
  ASSERT_TRUE(early);
  const auto first = probe.frame(*plugin, early, atHostTime(1000.0));
  ASSERT_TRUE(first);
  ASSERT_LT(first->time, 100.0f) << "wall clock: seconds since construction";

  ASSERT_EQ(setenv("FX_DEMO_CLOCK", "1", 1), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Host time would give 1000 here and then a delta of 0.
  const auto second = probe.frame(*plugin, early, atHostTime(1000.0));
  ASSERT_TRUE(second);
  EXPECT_LT(second->time, 100.0f);
  EXPECT_GT(second->deltaTime, 0.0f);

  hostkit::PluginInstance late = newInstance();
  ASSERT_TRUE(late);
  const auto lateFirst = probe.frame(*plugin, late, atHostTime(1000.0));
  ASSERT_TRUE(lateFirst);
  EXPECT_LT(lateFirst->time, 100.0f);
  EXPECT_GT(lateFirst->deltaTime, 0.0f);
}

// ---- host-time mode (FX_DEMO_CLOCK set) ----

struct HostTimeCase {
  const char* name;
  std::vector<std::optional<double>> hostTimes;  // per frame; empty: no code 20
  std::vector<float> times;
  std::vector<float> deltaTimes;
};

const HostTimeCase kHostTimeCases[] = {
    {"TenthsOfASecond", {10.0, 10.1, 10.2}, {10.0f, 10.1f, 10.2f}, {0.25f, 0.1f, 0.1f}},
    {"SmallSteps", {0.05, 0.06}, {0.05f, 0.06f}, {0.05f, 0.01f}},
    {"WrapsEvery4096Seconds", {4097.5}, {1.5f}, {0.25f}},
    {"StepAcrossTheWrapGivesNoDelta", {4095.9, 4096.1}, {4095.9f, 0.1f}, {0.25f, 0.0f}},
    {"BackwardJumpGivesNoDelta", {5.0, 4.0}, {5.0f, 4.0f}, {0.25f, 0.0f}},
    {"NegativeTimeKeepsItsSign", {-1.0}, {-1.0f}, {0.0f}},
    {"HostThatNeverSendsTime", {std::nullopt, std::nullopt}, {0.0f, 0.0f}, {0.0f, 0.0f}},
};

void PrintTo(const HostTimeCase& clockCase, std::ostream* out) { *out << clockCase.name; }

class HostTimeClock : public FrameClockTest, public ::testing::WithParamInterface<HostTimeCase> {};

TEST_P(HostTimeClock, TimeFollowsTheHostModulo4096) {
  VYX_REQUIRE_OWN_PROCESS("HostTimeClock");
  ASSERT_TRUE(demoClockRequested()) << "this case runs with FX_DEMO_CLOCK set";
  const HostTimeCase& clockCase = GetParam();

  hostkit::PluginInstance instance = newInstance();
  ASSERT_TRUE(instance);
  for (std::size_t i = 0; i < clockCase.hostTimes.size(); ++i) {
    hostkit::FrameSettings settings;
    settings.hostTime = clockCase.hostTimes[i];
    const auto reading = probe.frame(*plugin, instance, settings);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->frame, float(i + 1));
    EXPECT_NEAR(reading->time, clockCase.times[i], 1e-3) << "frame " << i + 1;
    EXPECT_NEAR(reading->deltaTime, clockCase.deltaTimes[i], 1e-4) << "frame " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostTimeClock, ::testing::ValuesIn(kHostTimeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace instancetest
