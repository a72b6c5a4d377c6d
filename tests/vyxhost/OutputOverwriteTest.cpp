// Outputs that exist already are kept unless the user says -y, as ffmpeg
// does without a terminal; a render never writes over its own input.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/vyxhost/support/VyxhostRun.h"

namespace {

using vyxhosttest::RunResult;
using vyxhosttest::runVyxhost;
using vyxhosttest::TemporaryFolder;

constexpr const char* kKeepMe = "keep me";

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct OverwriteCase {
  const char* label;
  std::vector<std::string> arguments;  // after "render --size 32x8 --frames 1"; the folder holds "old.png"
  int status;
  const char* errorHas;
  bool oldKept;
};

void PrintTo(const OverwriteCase& testCase, std::ostream* out) { *out << testCase.label; }

class OutputOverwrite : public testing::TestWithParam<OverwriteCase> {};

TEST_P(OutputOverwrite, KeepsWhatExistsUnlessAsked) {
  TemporaryFolder folder;
  vyxhosttest::writeTextFile(folder.file("old.png"), kKeepMe);
  vyxhosttest::writeTextFile(folder.file("0001.png"), kKeepMe);
  std::vector<std::string> arguments = {"render", "--size", "32x8", "--frames", "1"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const RunResult run = runVyxhost(arguments, folder.path());
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  EXPECT_NE(run.err.find(GetParam().errorHas), std::string::npos) << run.err;
  EXPECT_EQ(contentsOf(folder.file("old.png")) == kKeepMe, GetParam().oldKept);
  EXPECT_EQ(contentsOf(folder.file("0001.png")), kKeepMe);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputOverwrite,
    testing::Values(OverwriteCase{"Refused", {"-o", "old.png"}, 1, "'old.png' exists; give -y to overwrite it", true},
                    OverwriteCase{"Never", {"-n", "-o", "old.png"}, 1, "-n keeps it", true},
                    OverwriteCase{"Replaced", {"-y", "-o", "old.png"}, 0, "", false},
                    OverwriteCase{"LongForm", {"--overwrite", "-o", "old.png"}, 0, "", false},
                    OverwriteCase{"SheetToo", {"-o", "new.png", "--sheet", "old.png"}, 1, "give -y", true},
                    OverwriteCase{"SequenceFirstFrame", {"-o", "%04d.png"}, 1, "'0001.png' exists", true},
                    OverwriteCase{"BothFlags", {"-y", "-n", "-o", "old.png"}, 2, "give -y or -n, not both", true},
                    OverwriteCase{"OutputIsInput", {"-y", "-i", "old.png", "-o", "./old.png"}, 2, "is the input", true},
                    OverwriteCase{
                        "SequenceIsInput", {"-y", "-i", "%04d.png", "-o", "%04d.png"}, 2, "is the input", true},
                    OverwriteCase{"SheetIsOutput", {"-o", "a.png", "--sheet", "a.png"}, 2, "name the same file", true}),
    [](const testing::TestParamInfo<OverwriteCase>& info) { return info.param.label; });

}  // namespace
