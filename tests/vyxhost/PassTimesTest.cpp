// `vyxhost bench --passes`: reading the plug-in's pass-time lines back, and
// the table and JSON they become (shape and arithmetic, never speed).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/PassTimes.h"

namespace {

using vyxhosttest::RunResult;
using vyxhosttest::runInProcess;

// All eight groups have to be there and nothing may follow them but an optional newline. One group
// too few, a stray word at the end or a shader error must be refused, as other messages may arrive
// among the timings.
TEST(PassTimesLine, ReadsThePluginsLineAndNothingElse) {
  struct Case {
    const char* text;
    bool parsed;
  };
  const Case cases[] = {
      {"passes ms: stab 0.125 fields 12.500 hist 0.000 pre 0.000 state 0.000 main 3.250 blit 0.000 debris 7.750\n",
       true},
      {"passes ms: stab 0.125 fields 12.500 hist 0.000 pre 0.000 state 0.000 main 3.250 blit 0.000 debris 7.750", true},
      {"passes ms: stab 0.125 fields 12.500 hist 0.000 pre 0.000 state 0.000 main 3.250 blit 0.000\n", false},
      {"passes ms: stab 0.125 fields 12.500 hist 0.000 pre 0.000 state 0.000 main 3.250 blit 0.000 debris 7.750 x\n",
       false},
      {"Fragment Shader error: 0:1(1): syntax error\n", false},
  };
  for (const Case& c : cases) {
    vyxhost::PassMilliseconds ms{};
    ASSERT_EQ(vyxhost::parsePassTimesLine(c.text, ms), c.parsed) << c.text;
    if (!c.parsed) continue;
    // These values are exact in binary, so the parsed doubles can be compared without a tolerance.
    const vyxhost::PassMilliseconds expected = {0.125, 12.5, 0.0, 0.0, 0.0, 3.25, 0.0, 7.75};
    EXPECT_EQ(ms, expected) << c.text;
  }
}

// One frame is asked for and 30 are reported: with --passes so short a run is lengthened, and the
// means are taken over 30 frames.
TEST(BenchPasses, PrintsTheEightGroupsBesideTheFrameAndTheCopy) {
  const RunResult run = runInProcess({"bench", "--passes", "--size", "64x8", "--frames", "1", "--warmup", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "the pass-time lines are read back, not shown";
  EXPECT_NE(run.out.find("30 frames after 0 warm-up frames"), std::string::npos) << run.out;
  // The rows are joined into one pattern, so an extra, missing or reordered row breaks the match.
  std::string rows =
      "\n64x8: GPU milliseconds per group with the pass timers on, mean of 30 frames\n"
      "group +ms +share\n";
  for (const char* group : vyxhost::kPassGroupNames) rows += std::string(group) + " +\\d+\\.\\d{3} +\\d+\\.\\d%\n";
  rows += "frame +\\d+\\.\\d{3} +100\\.0%  .*\ncopy +\\d+\\.\\d{3} +\\d+\\.\\d%  .*\n$";
  EXPECT_TRUE(std::regex_search(run.out, std::regex(rows))) << run.out;
}

TEST(BenchPasses, JsonCarriesTheTableAndItsShares) {
  const RunResult run = runInProcess({"bench", "--passes", "--size", "64x8", "--frames", "1", "--warmup", "0", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  // With exceptions off, bad JSON gives a discarded value, which is no object; the next assertion
  // then prints the output.
  const nlohmann::json bench = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_TRUE(bench.is_object()) << run.out;
  EXPECT_EQ(bench["frames"], 30);
  const nlohmann::json& passes = bench["sizes"][0]["passes"];
  ASSERT_TRUE(passes.is_object()) << run.out;
  const double frame = passes["frame_mean_ms"];
  EXPECT_GT(frame, 0.0);
  EXPECT_GT(passes["copy_mean_ms"].get<double>(), 0.0);
  // Equal counts together with finding each name below mean that there is no unknown group.
  ASSERT_EQ(passes["gpu_ms"].size(), vyxhost::kPassGroupNames.size());
  for (const char* group : vyxhost::kPassGroupNames) {
    const double ms = passes["gpu_ms"][group];
    EXPECT_GE(ms, 0.0) << group;
    // The share is a fraction of the mean frame time, not a percentage: 2 ms of an 8 ms frame is
    // 0.25.
    EXPECT_DOUBLE_EQ(passes["share"][group].get<double>(), ms / frame) << group;
  }
  // The analysis fields draw on every frame.
  EXPECT_GT(passes["gpu_ms"]["fields"].get<double>(), 0.0);
}

}  // namespace
