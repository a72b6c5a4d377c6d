// The built executable itself: the exit status of each kind of outcome, and
// the same status and streams from an in-process run of the same command
// line, which is what lets the other command tests run in process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"

namespace vyxhosttest {
namespace {

struct ExecutableCase {
  std::string label;
  std::vector<std::string> arguments;
  int status;
};

class Executable : public testing::TestWithParam<ExecutableCase> {};

TEST_P(Executable, ExitsWithTheOutcomesStatusAsAnInProcessRunAnswers) {
  TemporaryFolder processFolder;
  TemporaryFolder inProcessFolder;
  const RunResult process = runVyxhost(GetParam().arguments, processFolder.path());
  const RunResult inProcess = runInProcess(GetParam().arguments, inProcessFolder.path());
  EXPECT_EQ(process.status, GetParam().status) << process.err;
  EXPECT_EQ(inProcess.status, process.status) << inProcess.err;
  EXPECT_EQ(inProcess.out, process.out);
  EXPECT_EQ(inProcess.err, process.err);
  EXPECT_EQ(inProcessFolder.entries(), processFolder.entries());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, Executable,
    testing::Values(ExecutableCase{"NoCommand", {}, 2}, ExecutableCase{"Version", {"--version"}, 0},
                    ExecutableCase{"Rendered", {"render", "--size", "16x8", "--frames", "2", "-o", "x.png"}, 0},
                    ExecutableCase{"FrameRefused",
                                   {"bench", "--plugin", VYXHOST_FRAME_REFUSING_PLUGIN, "--size", "16x16", "--frames",
                                    "4", "--warmup", "0"},
                                   1},
                    ExecutableCase{"BadArgument", {"render", "--frames", "some", "-o", "x.png"}, 2},
                    ExecutableCase{"NotAPlugin", {"probe", "--plugin", VYXHOST_NOT_A_PLUGIN}, 3}),
    [](const testing::TestParamInfo<ExecutableCase>& info) { return info.param.label; });

}  // namespace
}  // namespace vyxhosttest
