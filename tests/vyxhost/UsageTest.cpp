// Help and version, the way command-line users look for them.
#include <gtest/gtest.h>

#include <regex>

#include "tests/vyxhost/support/VyxhostRun.h"

namespace {

using vyxhosttest::RunResult;
using vyxhosttest::runVyxhost;

TEST(Usage, HelpOfACommandEitherWay) {
  for (const char* command : {"probe", "render", "bench", "validate"}) {
    const RunResult asked = runVyxhost({"help", command});
    const RunResult flagged = runVyxhost({command, "--help"});
    EXPECT_EQ(asked.status, 0) << command;
    EXPECT_EQ(asked.out, flagged.out) << command;
    EXPECT_EQ(asked.out.rfind(std::string("usage: vyxhost ") + command, 0), 0u) << asked.out;
  }
  const RunResult unknown = runVyxhost({"help", "paint"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown command \"paint\""), std::string::npos) << unknown.err;
  EXPECT_NE(runVyxhost({"help"}).out.find("vyxhost help <command>"), std::string::npos);
}

TEST(Usage, VersionIsOneLine) {
  for (const char* flag : {"--version", "version"}) {
    const RunResult run = runVyxhost({flag});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(std::regex_match(run.out, std::regex(R"(vyxhost \d+\.\d+(\.\d+)?\n)"))) << run.out;
  }
}

}  // namespace
