// `vyxhost bench` output shape (never its values: no test judges speed).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "tests/vyxhost/support/VyxhostRun.h"

namespace {

using vyxhosttest::RunResult;
using vyxhosttest::runVyxhost;

TEST(BenchCommand, PrintsPluginAndPassThroughFiguresAndTheirRatio) {
  const RunResult run = runVyxhost({"bench", "--size", "32x18", "--frames", "3", "--warmup", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::regex row(R"((^|\n)32x18 +(\d+\.\d\d) / (\d+\.\d\d) +(\d+\.\d\d) / (\d+\.\d\d) +(\d+\.\d)x\n)");
  std::smatch figures;
  ASSERT_TRUE(std::regex_search(run.out, figures, row)) << run.out;
  EXPECT_NE(run.out.find("plug-in"), std::string::npos);
  EXPECT_NE(run.out.find("pass-through"), std::string::npos);
  EXPECT_NE(run.out.find("3 frames after 1 warm-up frames"), std::string::npos);
  EXPECT_GE(std::stod(figures[3]), std::stod(figures[2])) << "90th percentile below the median";
  EXPECT_GE(std::stod(figures[5]), std::stod(figures[4])) << "90th percentile below the median";
  // What a host waits for before the first picture.
  const std::regex startUp(R"((^|\n)32x18: instance creation (\d+\.\d\d) ms, first frame (\d+\.\d\d) ms\n)");
  std::smatch startUpFigures;
  ASSERT_TRUE(std::regex_search(run.out, startUpFigures, startUp)) << run.out;
  EXPECT_GT(std::stod(startUpFigures[2]), 0.0);
  EXPECT_GT(std::stod(startUpFigures[3]), 0.0);
}

TEST(BenchCommand, JsonHasOneEntryPerSizeInOrder) {
  const RunResult run =
      runVyxhost({"bench", "--size", "32x18", "--size", "16x4", "--frames", "2", "--warmup", "0", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json bench = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_TRUE(bench.is_object()) << run.out;
  EXPECT_EQ(bench["frames"], 2);
  EXPECT_EQ(bench["warmup_frames"], 0);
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
    EXPECT_DOUBLE_EQ(size["ratio"].get<double>(), plugin / copy);
    EXPECT_GT(size["instance_creation_ms"].get<double>(), 0.0);
    EXPECT_GT(size["first_frame_ms"].get<double>(), 0.0);
  }
}

TEST(BenchCommand, AFrameThePluginRefusesEndsTheBenchWithItsNumber) {
  const RunResult run = runVyxhost(
      {"bench", "--plugin", VYXHOST_FRAME_REFUSING_PLUGIN, "--size", "16x16", "--frames", "4", "--warmup", "0"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "vyxhost: the plug-in failed frame 3\n");
}

}  // namespace
