// The in-process runner leaves the test process as it found it, so the
// command tests that use it stay independent of each other and of their order.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"

namespace vyxhosttest {
namespace {

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

using SignalHandler = void (*)(int);

SignalHandler interruptHandler() {
  struct sigaction action {};
  sigaction(SIGINT, nullptr, &action);
  return action.sa_handler;
}

TEST(InProcessRun, PutsBackWhatTheCommandsChangeForTheProcess) {
  if (std::getenv("VYX_KEEP_PLUGIN_LOADED")) GTEST_SKIP() << "command lines run in the executable";
  TemporaryFolder folder;
  const std::filesystem::path before = std::filesystem::current_path();
  const auto view = environmentValue("FX_DEBUG_VIEW");
  const auto passTimes = environmentValue("FX_PASS_TIMES");
  const auto clock = environmentValue("FX_DEMO_CLOCK");
  const auto handler = interruptHandler();

  // A render sets the view and its stop handlers; a bench with --passes the pass timers.
  const RunResult render =
      runInProcess({"render", "--view", "mask", "--size", "16x8", "--frames", "1", "-o", "x.png"}, folder.path());
  EXPECT_EQ(render.status, 0) << render.err;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"x.png"});
  const RunResult bench = runInProcess({"bench", "--passes", "--size", "16x8", "--frames", "1", "--warmup", "0"});
  EXPECT_EQ(bench.status, 0) << bench.err;

  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_EQ(environmentValue("FX_DEBUG_VIEW"), view);
  EXPECT_EQ(environmentValue("FX_PASS_TIMES"), passTimes);
  EXPECT_EQ(environmentValue("FX_DEMO_CLOCK"), clock);
  EXPECT_EQ(interruptHandler(), handler);
}

}  // namespace
}  // namespace vyxhosttest
