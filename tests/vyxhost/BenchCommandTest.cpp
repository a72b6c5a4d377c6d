// `vyxhost bench` output shape (never its values: no test judges speed).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "tests/vyxhost/support/Pictures.h"
#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/BenchCommand.h"
#include "vyxhost/FrameSink.h"

namespace {

using vyxhosttest::RunResult;
using vyxhosttest::runInProcess;

// Runs bench in process and checks that the figures in its report agree with each other. The text
// form is matched by regular expressions and the JSON form is parsed, and both tests then work out
// ratios, rates or verdicts again from the report's own medians and 90th percentiles. Further runs
// cover a clip given by the user, bad input and a plug-in that fails mid-run. The notes on fixed
// cost are tested apart from any run, by handing made-up medians to fixedCostNotes.
TEST(BenchCommand, PrintsPluginAndPassThroughFiguresAndTheirRatio) {
  const RunResult run = runInProcess({"bench", "--size", "32x18", "--frames", "3", "--warmup", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Group 1 is only the line start, so the figures begin at 2: plug-in median and 90th percentile
  // (2, 3), pass-through median and 90th percentile (4, 5), ratio (6) and frames per second (7). A
  // new column shifts the indices used below.
  const std::regex row(R"((^|\n)32x18 +(\d+\.\d\d) / (\d+\.\d\d) +(\d+\.\d\d) / (\d+\.\d\d) +(\d+\.\d)x +(\d+\.\d)\n)");
  std::smatch figures;
  ASSERT_TRUE(std::regex_search(run.out, figures, row)) << run.out;
  EXPECT_NE(run.out.find("plug-in"), std::string::npos);
  EXPECT_NE(run.out.find("pass-through"), std::string::npos);
  EXPECT_NE(run.out.find("3 frames after 1 warm-up frames"), std::string::npos);
  EXPECT_GE(std::stod(figures[3]), std::stod(figures[2])) << "90th percentile below the median";
  EXPECT_GE(std::stod(figures[5]), std::stod(figures[4])) << "90th percentile below the median";
  EXPECT_NEAR(std::stod(figures[7]), 1000.0 / std::stod(figures[2]), 0.051) << "frames per second of the median";
  // The verdict follows the 90th percentile against the default 60 fps budget.
  const bool realTime = std::stod(figures[3]) <= 1000.0 / 60.0;
  EXPECT_NE(run.out.find(std::string("32x18: real time at 60 fps: ") + (realTime ? "yes" : "no") +
                         " (90th percentile " + figures[3].str() + " ms, budget 16.67 ms)\n"),
            std::string::npos)
      << run.out;
  // What a host waits for before the first picture.
  const std::regex startUp(R"((^|\n)32x18: instance creation (\d+\.\d\d) ms, first frame (\d+\.\d\d) ms\n)");
  std::smatch startUpFigures;
  ASSERT_TRUE(std::regex_search(run.out, startUpFigures, startUp)) << run.out;
  // The text has two decimals, so a time must reach 0.01 ms once rounded to pass here.
  EXPECT_GT(std::stod(startUpFigures[2]), 0.0);
  EXPECT_GT(std::stod(startUpFigures[3]), 0.0);
}

TEST(BenchCommand, JsonHasOneEntryPerSizeInOrder) {
  const RunResult run =
      runInProcess({"bench", "--size", "32x18", "--size", "16x4", "--frames", "2", "--warmup", "0", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  // With the last argument false, bad JSON gives a discarded value instead of an exception; the
  // is_object check then fails and prints the output.
  const nlohmann::json bench = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_TRUE(bench.is_object()) << run.out;
  EXPECT_EQ(bench["frames"], 2);
  EXPECT_EQ(bench["warmup_frames"], 0);
  EXPECT_EQ(bench["target_fps"], 60.0);
  ASSERT_EQ(bench["sizes"].size(), 2u);
  EXPECT_EQ(bench["sizes"][0]["width"], 32);
  EXPECT_EQ(bench["sizes"][0]["height"], 18);
  EXPECT_EQ(bench["sizes"][1]["width"], 16);
  for (const nlohmann::json& size : bench["sizes"]) {
    const double plugin = size["plugin_ms"]["median"];
    const double copy = size["passthrough_ms"]["median"];
    EXPECT_GT(plugin, 0.0);
    EXPECT_GT(copy, 0.0);
    EXPECT_GE(size["plugin_ms"]["p90"].get<double>(), plugin);
    EXPECT_GE(size["passthrough_ms"]["p90"].get<double>(), copy);
    // The ratio must match the medians in the same entry to within a few units in the last place,
    // so neither may be rounded before it is written.
    EXPECT_DOUBLE_EQ(size["ratio"].get<double>(), plugin / copy);
    EXPECT_GT(size["instance_creation_ms"].get<double>(), 0.0);
    EXPECT_GT(size["first_frame_ms"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(size["fps"].get<double>(), 1000.0 / plugin);
    // The 90th percentile decides, not the median: a median of 10 ms with a 90th percentile of 20
    // ms is not real time at 60 fps.
    EXPECT_EQ(size["real_time"].get<bool>(), size["plugin_ms"]["p90"].get<double>() <= 1000.0 / 60.0);
  }
}

// The user's own clip, shorter than the bench: it plays again from its start.
TEST(BenchCommand, RunsOnTheUsersClipAndLoopsIt) {
  vyxhosttest::TemporaryFolder folder;
  std::string error;
  for (const char* name : {"clip_1.png", "clip_2.png"})
    ASSERT_TRUE(vyxhost::writePngFile(folder.file(name), vyxhosttest::solidPicture(24, 8, 200, 90, 40, 255), error))
        << error;
  // Five frames are needed, one warm-up and four measured, but the clip has two, so it has to
  // start over twice. Its 24x8 pictures also differ from the 48x16 asked for.
  const RunResult run = runInProcess(
      {"bench", "-i", folder.file("clip_%d.png"), "--size", "48x16", "--frames", "4", "--warmup", "1", "--fps", "25"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\n48x16 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("48x16: real time at 25 fps: "), std::string::npos) << run.out;

  // A clip that can't be opened is a failed run, status 1, while an option value out of range, as
  // in the last check, is a usage error, status 2.
  const RunResult missing = runInProcess({"bench", "-i", folder.file("none.mp4"), "--size", "48x16"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.mp4"), std::string::npos) << missing.err;
  EXPECT_EQ(runInProcess({"bench", "--fps", "0"}).status, 2);
}

struct FixedCostCase {
  const char* label;
  std::vector<vyxhost::SizeMedian> sizes;
  // Empty when no note is due; the comparison is exact, so an extra note fails too.
  std::vector<std::string> notes;
};

void PrintTo(const FixedCostCase& testCase, std::ostream* out) { *out << testCase.label; }

class FixedCost : public testing::TestWithParam<FixedCostCase> {};

TEST_P(FixedCost, IsNotedForTheSmallerOfTwoSizes) {
  EXPECT_EQ(vyxhost::fixedCostNotes(GetParam().sizes), GetParam().notes);
}

// Worked from the rows: 1920x1080 over 480x270 is 16 times the pixels for 60 / 40 = 1.5 times the
// cost, so it is noted; 150 / 10 = 15 times is not. 960x540 has only 2.25 times the pixels of
// 640x360, too close to judge by. ThreeSizes is listed out of order and expects one note, for
// 1280x720 over 320x180 (35 / 30, about 1.2); 3840x2160 costs over 11 times as much as 1280x720
// for 9 times the pixels.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedCost,
    testing::Values(
        FixedCostCase{"GrowsLittle",
                      {{{1920, 1080}, 60.0}, {{480, 270}, 40.0}},
                      {"note: 1920x1080 has 16 times the pixels of 480x270 but costs 1.5 times as much: most of the "
                       "cost at 480x270 is fixed"}},
        FixedCostCase{"GrowsWithThePixels", {{{480, 270}, 10.0}, {{1920, 1080}, 150.0}}, {}},
        FixedCostCase{"SizesTooClose", {{{640, 360}, 40.0}, {{960, 540}, 41.0}}, {}},
        FixedCostCase{"OneSize", {{{640, 360}, 40.0}}, {}},
        FixedCostCase{"ThreeSizes",
                      {{{3840, 2160}, 400.0}, {{320, 180}, 30.0}, {{1280, 720}, 35.0}},
                      {"note: 1280x720 has 16 times the pixels of 320x180 but costs 1.2 times as much: most of the "
                       "cost at 320x180 is fixed"}}),
    [](const testing::TestParamInfo<FixedCostCase>& info) { return info.param.label; });

// Standard output must stay empty: figures from the frames that did succeed are not printed as if
// the bench were complete.
TEST(BenchCommand, AFrameThePluginRefusesEndsTheBenchWithItsNumber) {
  const RunResult run = runInProcess(
      {"bench", "--plugin", VYXHOST_FRAME_REFUSING_PLUGIN, "--size", "16x16", "--frames", "4", "--warmup", "0"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "vyxhost: the plug-in failed frame 3\n");
}

}  // namespace
