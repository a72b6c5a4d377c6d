// Sizes and clocks of the echo history, pre-pass and state passes, as tables.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

#include "pipeline/ServiceDecisions.h"

namespace {

using pipeline::PreSizeRule;
using pipeline::Size;

// `scaled` is the input to `preSize`, not its result. Rows with `{}` as the rule run on the
// defaults of `PreSizeRule`, so changing those defaults moves their expected sizes.
struct PreSizeCase {
  const char* name;
  Size scaled;
  PreSizeRule rule;
  Size expected;
};

// Zero for both width and height leaves the fixed size off, so the scale and the budget decide.
PreSizeRule scaleAndBudget(float scale, double budget) { return {scale, budget, 0, 0}; }
// The scale and budget given here would turn 3840 x 2160 into 1357 x 763. The fixed-size rows
// expect 300 wide instead, so a fixed size must win over both.
PreSizeRule fixedSize(int width, int height) { return {0.5f, 1036800.0, width, height}; }

const PreSizeCase kPreSizeCases[] = {
    // Outputs up to 720 rows draw the pre-pass at full size whatever the scale.
    {"HD720IgnoresTheScale", {1280, 720}, {}, {1280, 720}},
    {"SmallOutputAtFullSize", {640, 360}, {}, {640, 360}},
    {"SixteenSquare", {16, 16}, {}, {16, 16}},
    // Taller outputs never draw fewer than 720 rows.
    {"FullHDFloorsAt720Rows", {1920, 1080}, {}, {1280, 720}},
    {"JustOver720Rows", {1000, 721}, {}, {999, 720}},
    {"QHDHalfIsExactly720Rows", {2560, 1440}, {}, {1280, 720}},
    // 1920 x 1080 is twice the default budget: both sides shrink by sqrt(2), truncated.
    {"UHDHalfThenBudget", {3840, 2160}, {}, {1357, 763}},
    {"FullHDLargerScaleThenBudget", {1920, 1080}, scaleAndBudget(0.8f, 1036800.0), {1357, 763}},
    {"LargerScaleOnASmallOutput", {640, 360}, scaleAndBudget(1.5f, 1036800.0), {960, 540}},
    // A budget below 4096 pixels counts as 4096.
    {"BudgetNeverBelow4096", {256, 64}, scaleAndBudget(0.5f, 100.0), {128, 32}},
    {"FixedSize", {3840, 2160}, fixedSize(300, 200), {300, 200}},
    {"FixedSizeKeepsEightASide", {3840, 2160}, fixedSize(300, 0), {300, 8}},
};

class PreSizeTable : public ::testing::TestWithParam<PreSizeCase> {};

TEST_P(PreSizeTable, FromTheScaledOutput) {
  const Size size = pipeline::preSize(GetParam().scaled, GetParam().rule);
  EXPECT_EQ(size.width, GetParam().expected.width);
  EXPECT_EQ(size.height, GetParam().expected.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PreSizeTable, ::testing::ValuesIn(kPreSizeCases),
                         [](const ::testing::TestParamInfo<PreSizeCase>& info) {
                           // The row name becomes part of the test name, so it must be unique in
                           // its table and hold only letters, digits and underscores, as
                           // GoogleTest requires.
                           return std::string(info.param.name);
                         });

struct FractionCase {
  const char* name;
  int width, height;
  float scale;
  Size expected;
};

// 33 x 17 at half scale is 16.5 x 8.5 and rounds up to 17 x 9, while sizes cut by the cap are
// truncated. 4096 x 2160 is 4.267 times the cap; dividing by its root, 2.0656, gives 1982.97 x
// 1045.7, hence 1982 x 1045.
const FractionCase kFractionCases[] = {
    {"HalfFullHD", 1920, 1080, 0.5f, {960, 540}},
    {"HalvesRoundAwayFromZero", 33, 17, 0.5f, {17, 9}},
    {"NeverBelowEight", 7, 3, 0.5f, {8, 8}},
    {"EmptyViewport", 0, 0, 1.0f, {8, 8}},
    // At most 1920 x 1080 pixels: both sides shrink by the square root of the excess, truncated.
    {"UHDCappedExactly", 3840, 2160, 1.0f, {1920, 1080}},
    {"DCI4KCappedAndTruncated", 4096, 2160, 1.0f, {1982, 1045}},
    {"FullHDAtTheCap", 1920, 1080, 1.0f, {1920, 1080}},
};

class ViewportFractionTable : public ::testing::TestWithParam<FractionCase> {};

TEST_P(ViewportFractionTable, EchoAndStateSizes) {
  const FractionCase& c = GetParam();
  const Size size = pipeline::viewportFractionSize(c.width, c.height, c.scale);
  EXPECT_EQ(size.width, c.expected.width);
  EXPECT_EQ(size.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewportFractionTable, ::testing::ValuesIn(kFractionCases),
                         [](const ::testing::TestParamInfo<FractionCase>& info) {
                           return std::string(info.param.name);
                         });

// `writeIndex` is the slot the next capture goes to, so the newest picture sits one before it,
// wrapping round at `count`.
TEST(EchoBinding, NewestFirstThenTheOlderOnesAndTheOldestRepeated) {
  struct Case {
    int count, writeIndex;
    std::array<int, 4> slots;
  };
  // With count 4 and write index 1 the newest is slot 0, then the order wraps to 3, 2 and 1. With
  // count 2 and write index 1 it is slot 0, then 1, and the remaining bindings repeat slot 1.
  const Case cases[] = {
      {1, 0, {0, 0, 0, 0}}, {2, 0, {1, 0, 0, 0}},  // slots 0 and 1 written in that order
      {2, 1, {0, 1, 1, 1}}, {3, 0, {2, 1, 0, 0}}, {4, 0, {3, 2, 1, 0}}, {4, 1, {0, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    for (int binding = 0; binding < 4; ++binding) {
      EXPECT_EQ(pipeline::echoSlotForBinding(binding, c.writeIndex, c.count), c.slots[binding])
          << "count " << c.count << ", write index " << c.writeIndex << ", echoTex" << binding;
    }
  }
}

// NaN stands for a delay that is not set and selects the second argument. Zero is a real setting,
// so it is raised to the floor of 0.02 and does not fall back to 0.1.
TEST(EchoInterval, DelayParameterWithItsFloorElseTheEffectsSetting) {
  EXPECT_FLOAT_EQ(pipeline::echoCaptureInterval(std::numeric_limits<float>::quiet_NaN(), 0.1f), 0.1f);
  EXPECT_FLOAT_EQ(pipeline::echoCaptureInterval(0.5f, 0.1f), 0.5f);
  EXPECT_FLOAT_EQ(pipeline::echoCaptureInterval(0.0f, 0.1f), 0.02f);
  EXPECT_FLOAT_EQ(pipeline::echoCaptureInterval(-3.0f, 0.1f), 0.02f);
}

struct StateClockCase {
  const char* name;
  double now, lastTime;
  bool fresh;
  float dt;
  double newLastTime;
  bool reset;
};

// Well above zero, so that one second earlier is still a valid time and cannot be mistaken for the
// -1 that marks the first frame.
constexpr double kT = 10.0;
// Without a reset the interval is clamped to 1/240..1/15: 1/300 becomes 1/240 and a whole second
// becomes 1/15. A pause or a step back in time gives the nominal 1/60 instead of a clamped value.
// NaN also gives 1/60, but keeps the last time and does not reset.
const StateClockCase kStateClockCases[] = {
    {"FirstFrame", kT, -1.0, false, 1.0f / 60.0f, kT, true},
    {"SixtyFramesPerSecond", kT + 1.0 / 60.0, kT, false, 1.0f / 60.0f, kT + 1.0 / 60.0, false},
    {"ThirtyFramesPerSecond", kT + 1.0 / 30.0, kT, false, 1.0f / 30.0f, kT + 1.0 / 30.0, false},
    {"ThreeHundredFramesPerSecondClamped", kT + 1.0 / 300.0, kT, false, 1.0f / 240.0f, kT + 1.0 / 300.0, false},
    {"OneSecondIsNoPauseYet", kT + 1.0, kT, false, 1.0f / 15.0f, kT + 1.0, false},
    {"TwoSecondPauseResets", kT + 2.0, kT, false, 1.0f / 60.0f, kT + 2.0, true},
    {"TimeWentBackResets", kT - 1.0, kT, false, 1.0f / 60.0f, kT - 1.0, true},
    {"NewTargetsReset", kT + 1.0 / 60.0, kT, true, 1.0f / 60.0f, kT + 1.0 / 60.0, true},
    {"TimeStandingStill", kT, kT, false, 1.0f / 240.0f, kT, false},
    // A host time that is not finite must not poison the clock.
    {"NaNHostTime", std::numeric_limits<double>::quiet_NaN(), kT, false, 1.0f / 60.0f, kT, false},
};

class StateClockTable : public ::testing::TestWithParam<StateClockCase> {};

TEST_P(StateClockTable, IntervalAndReset) {
  const StateClockCase& c = GetParam();
  const pipeline::StateInterval interval = pipeline::nextStateInterval(c.now, c.lastTime, c.fresh);
  EXPECT_FLOAT_EQ(interval.dt, c.dt);
  // Compared exactly, as the time is to be handed on unchanged. A NaN let through would fail here,
  // since NaN equals nothing.
  EXPECT_EQ(interval.lastTime, c.newLastTime);
  EXPECT_EQ(interval.reset, c.reset);
}

INSTANTIATE_TEST_SUITE_P(Clock, StateClockTable, ::testing::ValuesIn(kStateClockCases),
                         [](const ::testing::TestParamInfo<StateClockCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
