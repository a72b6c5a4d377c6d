// The frame driver's decisions, as tables of host situations and outcomes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "pipeline/FrameDecisions.h"

namespace {

// Runs the pure decision functions of the pipeline namespace on plain numbers, without a GL
// context. A case struct holds the inputs and expected results of one situation, and each table
// becomes a parameterised suite with one test per row, labelled by the row's name. The single
// tests take what a row cannot hold, such as thresholds approached from both sides, bounds and
// sequences of calls. Results are chained as a caller has to chain them: the scale goes into the
// size calculation, the returned last time into the next interval, and the bar clock is changed in
// place.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kAuto = 0.0f, kFull = 1.0f, k75 = 2.0f, k50 = 3.0f;

// The name becomes part of the test's name, so it has to be unique within the table and use
// letters, digits or underscores only.
struct ScaleCase {
  const char* name;
  float option;
  int width, height;
  float scale;
  int scaledWidth, scaledHeight;
};

// The reduced Auto rows agree with scale = sqrt(3840 * 2160 / pixels). For 4096 x 2400 that is
// sqrt(8,294,400 / 9,830,400) = 0.91856, and the sides become 3762.4 -> 3762 and 2204.5 -> 2205.
// For 5120 x 2880 it is exactly 0.75. Sides never come out below 16, which is why empty and
// negative sizes give 16 x 16.
const ScaleCase kScaleCases[] = {
    {"AutoFullHD", kAuto, 1920, 1080, 1.0f, 1920, 1080},
    {"AutoUHD", kAuto, 3840, 2160, 1.0f, 3840, 2160},
    {"AutoDCI4K", kAuto, 4096, 2160, 1.0f, 4096, 2160},
    // 9,830,400 pixels: just past the threshold, renders a 4K budget.
    {"AutoJustAboveThreshold", kAuto, 4096, 2400, 0.91855865f, 3762, 2205},
    {"Auto5K", kAuto, 5120, 2880, 0.75f, 3840, 2160},
    {"Auto8K", kAuto, 7680, 4320, 0.5f, 3840, 2160},
    {"AutoOnePixel", kAuto, 1, 1, 1.0f, 16, 16},
    {"AutoEmpty", kAuto, 0, 0, 1.0f, 16, 16},
    {"AutoNegative", kAuto, -5, 7, 1.0f, 16, 16},
    {"FullAt8K", kFull, 7680, 4320, 1.0f, 7680, 4320},
    {"SeventyFiveSmall", k75, 64, 32, 0.75f, 48, 24},
    {"SeventyFiveAt8K", k75, 7680, 4320, 0.75f, 5760, 3240},
    {"HalfSmall", k50, 64, 32, 0.5f, 32, 16},
    {"HalfRoundsHalvesUp", k50, 33, 35, 0.5f, 17, 18},
    {"HalfNeverBelowSixteen", k50, 10, 10, 0.5f, 16, 16},
    // Option values are rounded half away from zero before they are matched.
    {"OptionRoundsToHalf", 2.5f, 64, 32, 0.5f, 32, 16},
    {"OptionRoundsToFull", 1.4f, 7680, 4320, 1.0f, 7680, 4320},
    {"UnknownOptionIsAuto", 7.0f, 7680, 4320, 0.5f, 3840, 2160},
    {"NegativeOptionIsAuto", -1.0f, 7680, 4320, 0.5f, 3840, 2160},
    {"NaNIsAuto", kNaN, 7680, 4320, 0.5f, 3840, 2160},
    {"NaNIsAutoSmall", kNaN, 64, 32, 1.0f, 64, 32},
    {"InfinityIsAuto", std::numeric_limits<float>::infinity(), 5120, 2880, 0.75f, 3840, 2160},
    {"HugeOptionIsAuto", 3.0e38f, 5120, 2880, 0.75f, 3840, 2160},
};

class RenderScaleTable : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(RenderScaleTable, ScaleAndScaledSize) {
  const ScaleCase& c = GetParam();
  const float scale = pipeline::renderScale(c.option, c.width, c.height);
  EXPECT_NEAR(scale, c.scale, 1e-6f);
  // Uses the scale just returned, not the one in the table, so the row checks both functions as a
  // chain, including how the computed scale rounds into whole pixels.
  const pipeline::Size scaled = pipeline::scaledSize(c.width, c.height, scale);
  EXPECT_EQ(scaled.width, c.scaledWidth);
  EXPECT_EQ(scaled.height, c.scaledHeight);
}

// GoogleTest appends this string to the test name; without the generator, rows would be reported
// by index only.
INSTANTIATE_TEST_SUITE_P(Cases, RenderScaleTable, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The limit itself still counts as full size: 0.999 is not scaled down, 0.9985 is.
TEST(RenderScale, FullSizeMeansAtLeast0999) {
  EXPECT_FALSE(pipeline::isScaledDown(1.0f));
  EXPECT_FALSE(pipeline::isScaledDown(0.999f));
  EXPECT_TRUE(pipeline::isScaledDown(0.9985f));
  EXPECT_TRUE(pipeline::isScaledDown(pipeline::renderScale(kAuto, 4096, 2400)));
}

TEST(RenderScale, AutoIsStatelessAroundTheThreshold) {
  // Just below the threshold size the budget scale is above 0.92: full size.
  // The same size asked again gives the same answer (no hysteresis).
  for (int round = 0; round < 2; ++round) {
    // sqrt(8,294,400 / 9,750,000) is about 0.9223, just above 0.92, so the answer must be exactly
    // 1 and not the budget scale itself.
    EXPECT_EQ(pipeline::renderScale(kAuto, 3900, 2500), 1.0f);   // 9.75 M pixels
    // sqrt(8,294,400 / 10,000,000) is about 0.911, below 0.92, so the budget scale is used.
    EXPECT_LT(pipeline::renderScale(kAuto, 4000, 2500), 0.92f);  // 10 M pixels
  }
}

// Width and height are unsigned because viewport sizes beyond the range of int are valid input
// here.
struct FieldCase {
  const char* name;
  unsigned width, height;
  int fieldHeight;
};

const FieldCase kFieldCases[] = {
    {"FullHD", 1920, 1080, 270},   {"HD", 1280, 720, 270},      {"FourThree", 1024, 768, 360},
    {"Portrait", 1080, 1920, 853}, {"VeryWide", 4000, 100, 16}, {"Empty", 0, 0, 480},
    {"ZeroWidth", 0, 10, 4800},    {"Tiny", 8, 8, 480},         {"RoundsHalfUp", 960, 33, 17},
    {"OddAspect", 7, 3, 206},
};

class FieldHeightTable : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldHeightTable, FollowsThePluginViewportAspect) {
  EXPECT_EQ(pipeline::fieldHeightFor(GetParam().width, GetParam().height), GetParam().fieldHeight);
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldHeightTable, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a lower bound is checked, so the exact cap may change. A wrapped result would be negative
// or arbitrary and would most likely miss it.
TEST(FieldHeight, AbsurdPortraitViewportStaysDefined) {
  // 4e9 * 480 does not fit an int; the result is capped instead of wrapping.
  EXPECT_GT(pipeline::fieldHeightFor(1, 4000000000u), 1000000);
}

// Expected field size for a layer and the largest texture side the driver accepts.
struct FieldSizeCase {
  const char* name;
  unsigned width, height;
  int maxTextureSize;
  int fieldWidth, fieldHeight;
};

// Every ordinary layer keeps 480-wide fields with its aspect, portrait layers
// narrower than 480 included (smaller fields would widen their outlines).
// Only fields taller than four times their width (480 x 1920) are capped,
// keeping the aspect: a 1x76 strip asked for 480 x 36480 fields, seconds a
// frame on a software rasteriser.
const FieldSizeCase kFieldSizeCases[] = {
    {"FullHD", 1920, 1080, 16384, 480, 270},
    {"Portrait", 1080, 1920, 16384, 480, 853},
    {"SmallPortrait", 360, 640, 16384, 480, 853},
    {"Tiny", 8, 8, 16384, 480, 480},
    {"PortraitAt480", 480, 960, 16384, 480, 960},
    {"NarrowPortrait", 270, 480, 16384, 480, 853},
    {"FourTimesAsTall", 270, 1080, 16384, 480, 1920},
    {"JustBeyondFourTimes", 100, 401, 16384, 479, 1920},
    {"OneBySeventySix", 1, 76, 16384, 25, 1920},
    {"TenByThousand", 10, 1000, 16384, 19, 1920},
    {"NoWidth", 0, 64, 16384, 30, 1920},
    {"TallerThanTheDriverToo", 100, 40000, 1024, 3, 1024},
    {"SmallDriver", 1920, 1080, 256, 256, 256},
};

class FieldSizeTable : public ::testing::TestWithParam<FieldSizeCase> {};

// When the height is capped, the width follows from it: 100 x 401 would need 480 x 1924.8, so the
// height becomes 1920 and the width 1920 * 100 / 401 = 478.8 -> 479. With a driver limit of 1024,
// 100 x 40000 gives 2.56 -> 3. SmallDriver is the exception to the aspect rule: 480 x 270 has both
// sides cut to 256.
TEST_P(FieldSizeTable, KeepsTheAspectWithinTheLayerAndTheDriver) {
  const FieldSizeCase& c = GetParam();
  const pipeline::Size size = pipeline::fieldSizeFor(c.width, c.height, c.maxTextureSize);
  EXPECT_EQ(size.width, c.fieldWidth);
  EXPECT_EQ(size.height, c.fieldHeight);
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldSizeTable, ::testing::ValuesIn(kFieldSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Converting NaN to an int is undefined in C++, so the bad scale has to be caught before the sides
// are turned into whole pixels.
TEST(ScaledSize, NonFiniteScaleFallsToTheMinimum) {
  const pipeline::Size size = pipeline::scaledSize(1920, 1080, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(size.width, 16);
  EXPECT_EQ(size.height, 16);
}

// The comparison is strict, so a size of exactly 4,000,000 pixels is not yet big.
TEST(BigOutput, ThresholdIsFourMillionScaledPixels) {
  EXPECT_TRUE(pipeline::bigOutput(true, {2560, 1600}));   // 4,096,000
  EXPECT_FALSE(pipeline::bigOutput(true, {2560, 1440}));  // 3,686,400
  EXPECT_FALSE(pipeline::bigOutput(true, {2000, 2000}));  // exactly 4,000,000
  EXPECT_TRUE(pipeline::bigOutput(true, {3840, 2160}));
  // Without generic inertia there is nothing to pre-filter.
  EXPECT_FALSE(pipeline::bigOutput(false, {2560, 1600}));
  // The flag decides first; even 33 million pixels do not make the output big without it.
  EXPECT_FALSE(pipeline::bigOutput(false, {7680, 4320}));
}

// The compact layout is four times the field on each side, so 480 x 270 becomes 1920 x 1080. It
// pays when its texel count is at most three quarters of the full size's count.
TEST(CompactStabilisation, PaysAtThreeQuartersOfTheFullTexelsAndWithinTheDriver) {
  EXPECT_EQ(pipeline::compactStabSize({480, 270}).width, 1920);
  EXPECT_EQ(pipeline::compactStabSize({480, 270}).height, 1080);
  EXPECT_TRUE(pipeline::compactStabPays({480, 270}, {3840, 2160}, 16384));   // a quarter
  EXPECT_TRUE(pipeline::compactStabPays({480, 270}, {2560, 1440}, 16384));   // 0.56
  EXPECT_FALSE(pipeline::compactStabPays({480, 270}, {1920, 1080}, 16384));  // the same texels
  EXPECT_FALSE(pipeline::compactStabPays({480, 270}, {1280, 720}, 16384));   // larger than the full layout
  // Compact is 1920 x 80 = 153,600 texels and full is 204,800; three quarters of that is 153,600,
  // and equality still pays. One column less in the next check lowers the limit to 153,540, so it
  // no longer does.
  EXPECT_TRUE(pipeline::compactStabPays({480, 20}, {2560, 80}, 16384));      // exactly three quarters
  EXPECT_FALSE(pipeline::compactStabPays({480, 20}, {2559, 80}, 16384));
  // A compact side beyond the driver's largest texture, and sizes with no area.
  EXPECT_FALSE(pipeline::compactStabPays({480, 4200}, {16384, 16384}, 16384));
  // A zero-wide field would have zero compact texels and pass the three-quarter comparison, so
  // empty sizes need a rejection of their own.
  EXPECT_FALSE(pipeline::compactStabPays({0, 270}, {3840, 2160}, 16384));
  EXPECT_FALSE(pipeline::compactStabPays({480, 270}, {3840, 0}, 16384));
}

// Times are in seconds. A lastTime of -1 stands for no frame so far, while 0 is a valid time, as
// FromZero shows.
struct IntervalCase {
  const char* name;
  double lastTime;
  double now;
  float dt;
  double newLastTime;
};

constexpr double kNaNTime = std::numeric_limits<double>::quiet_NaN();

// A zero, negative or unknown step counts as 1/60 s; other steps are held between 1/240 and 1/15
// s. A finite time is stored even when it runs backwards, so the frame after 10 -> 9 is measured
// from 9.
const IntervalCase kIntervalCases[] = {
    {"FirstFrame", -1.0, 10.0, 1.0f / 60.0f, 10.0},
    {"TimeStandsStill", 10.0, 10.0, 1.0f / 60.0f, 10.0},
    {"TimeGoesBack", 10.0, 9.0, 1.0f / 60.0f, 9.0},
    {"TwoSecondJump", 10.0, 12.0, 1.0f / 15.0f, 12.0},
    {"SixtyFps", 10.0, 10.0 + 1.0 / 60.0, 1.0f / 60.0f, 10.0 + 1.0 / 60.0},
    {"OneTwentyFps", 10.0, 10.0 + 1.0 / 120.0, 1.0f / 120.0f, 10.0 + 1.0 / 120.0},
    {"ThreeHundredFps", 10.0, 10.0 + 1.0 / 300.0, 1.0f / 240.0f, 10.0 + 1.0 / 300.0},
    {"FromZero", 0.0, 0.05, 0.05f, 0.05},
    // Unknown time is time standing still, and the last good time is kept.
    {"NaNTime", 10.0, kNaNTime, 1.0f / 60.0f, 10.0},
    {"InfiniteTime", 10.0, std::numeric_limits<double>::infinity(), 1.0f / 60.0f, 10.0},
    {"NaNOnFirstFrame", -1.0, kNaNTime, 1.0f / 60.0f, -1.0},
};

class FrameIntervalTable : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(FrameIntervalTable, ClampedIntervalAndNewLastTime) {
  const IntervalCase& c = GetParam();
  const pipeline::FrameInterval interval = pipeline::nextFrameInterval(c.now, c.lastTime);
  EXPECT_NEAR(interval.dt, c.dt, 1e-7f);
  // NaN equals nothing, so this also fails if an unknown time were stored as the last one.
  EXPECT_DOUBLE_EQ(interval.lastTime, c.newLastTime);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameIntervalTable, ::testing::ValuesIn(kIntervalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The last time goes 5 -> 5 -> 5 + 1/30, so the third call measures across the bad frame. A stored
// NaN would make the later difference NaN as well.
TEST(FrameInterval, RecoversAfterNaN) {
  pipeline::FrameInterval interval = pipeline::nextFrameInterval(5.0, -1.0);
  interval = pipeline::nextFrameInterval(kNaNTime, interval.lastTime);
  interval = pipeline::nextFrameInterval(5.0 + 1.0 / 30.0, interval.lastTime);
  EXPECT_NEAR(interval.dt, 1.0f / 30.0f, 1e-7f);
}

struct BarCase {
  const char* name;
  float lastPhase;
  float phase;
  float barCount;  // after the frame, starting from 3
};

// A bar is added only when the phase falls by more than one half: 0.97 -> 0.02 falls by 0.95 and
// counts, 0.75 -> 0.25 falls by exactly 0.5 and does not. Both of those last values are exact in
// binary, so the boundary is really hit.
const BarCase kBarCases[] = {
    {"WrapAddsABar", 0.97f, 0.02f, 4.0f},
    {"SmallFallDoesNot", 0.6f, 0.2f, 3.0f},
    {"RisingPhase", 0.2f, 0.6f, 3.0f},
    {"FallOfExactlyHalf", 0.75f, 0.25f, 3.0f},
};

class BarClockTable : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarClockTable, CountsWrapsAndAddsThePhase) {
  const BarCase& c = GetParam();
  pipeline::BarClock clock{3.0f, c.lastPhase};
  const float beatClock = pipeline::advanceBarClock(clock, c.phase);
  EXPECT_EQ(clock.barCount, c.barCount);
  EXPECT_EQ(clock.lastBarPhase, c.phase);
  EXPECT_FLOAT_EQ(beatClock, c.barCount + c.phase);
}

INSTANTIATE_TEST_SUITE_P(Cases, BarClockTable, ::testing::ValuesIn(kBarCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BarClock, NaNPhaseLeavesTheClockAndThenContinues) {
  pipeline::BarClock clock{2.0f, 0.97f};
  const float held = pipeline::advanceBarClock(clock, kNaN);
  // The held value is rebuilt from the stored state, 2 + 0.97, so the clock stands still for the
  // bad frame.
  EXPECT_FLOAT_EQ(held, 2.97f);
  EXPECT_EQ(clock.barCount, 2.0f);
  EXPECT_EQ(clock.lastBarPhase, 0.97f);
  // The wrap across the bad frame is still seen.
  EXPECT_FLOAT_EQ(pipeline::advanceBarClock(clock, 0.02f), 3.02f);
  // Only the absence of NaN is required for an infinite phase; the value itself is left open.
  EXPECT_FALSE(std::isnan(pipeline::advanceBarClock(clock, std::numeric_limits<float>::infinity())));
}

// The retained fraction is 0.72 per 1/60 s, so a 1/30 s frame keeps 0.72 * 0.72 = 0.5184. At 45
// fps the exponent is 4/3, and a negative base raised to that would give NaN, hence the last
// check.
TEST(TemporalPowers, BlendFloorKeepsTheRetainedFractionPerSecond) {
  // At 60 fps: 1 - 0.9 ES; the default 0.8 gives 0.28.
  EXPECT_NEAR(pipeline::blendFloor(0.8f, 1.0f / 60.0f), 0.28f, 1e-6f);
  EXPECT_EQ(pipeline::blendFloor(0.0f, 1.0f / 60.0f), 1.0f);
  // At 30 fps two 60 fps steps happen in one frame.
  const double retained60 = 1.0 - pipeline::blendFloor(0.8f, 1.0f / 60.0f);
  EXPECT_NEAR(1.0 - pipeline::blendFloor(0.8f, 1.0f / 30.0f), retained60 * retained60, 1e-6);
  // Out-of-range smoothing never produces NaN.
  EXPECT_FALSE(std::isnan(pipeline::blendFloor(-1.0f, 1.0f / 45.0f)));
}

// The factor is given per 1/60 s and raised to the number of such steps in the frame, so 0.9 at 30
// fps becomes 0.9 * 0.9 = 0.81. Factors are first limited to 0..0.999.
TEST(TemporalPowers, DecayPerFrame) {
  EXPECT_NEAR(pipeline::decayPerFrame(0.92f, 1.0f / 60.0f), 0.92f, 1e-6f);
  EXPECT_NEAR(pipeline::decayPerFrame(0.9f, 1.0f / 30.0f), 0.81f, 1e-6f);
  EXPECT_EQ(pipeline::decayPerFrame(0.0f, 1.0f / 60.0f), 0.0f);
  // Above 0.999 the trail would never fade.
  EXPECT_NEAR(pipeline::decayPerFrame(1.5f, 1.0f / 60.0f), 0.999f, 1e-6f);
  EXPECT_EQ(pipeline::decayPerFrame(-0.5f, 1.0f / 60.0f), 0.0f);
}

}  // namespace
