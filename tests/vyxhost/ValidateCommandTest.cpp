// `vyxhost validate`: the real plug-in passes, the faulty test plug-in fails
// exactly the check that is there for each of its faults, crashes and hangs
// are reported as such. What the checks find is tested with the checks run
// in the test process (no process start per check); the built executable,
// whose checks start it again as child processes, runs the cases about those
// processes: a failure's lines, crashes, hangs, exit statuses, and that both
// placements judge alike. Bad command lines are refused, and the check list
// shown, before any check runs, so those run in process.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"

namespace vyxhosttest {
namespace {

// The checks this test is about; --only keeps the run to them as more join.
const char kCoreChecks[] = "interface,parameters,time,determinism";

// Sets VYX_FAULT for the runs of one test (the child processes inherit it).
class FaultSwitch {
 public:
  explicit FaultSwitch(const std::string& faults) { setenv("VYX_FAULT", faults.c_str(), 1); }
  ~FaultSwitch() { unsetenv("VYX_FAULT"); }
};

// Outcome per check name, from a --json run.
std::map<std::string, std::string> outcomesOf(const RunResult& run) {
  std::map<std::string, std::string> outcomes;
  const nlohmann::json document = nlohmann::json::parse(run.out, nullptr, false);
  if (!document.is_object()) return outcomes;
  for (const nlohmann::json& check : document["checks"]) outcomes[check["name"]] = check["outcome"];
  return outcomes;
}

nlohmann::json checkEntry(const RunResult& run, const std::string& name) {
  const nlohmann::json document = nlohmann::json::parse(run.out, nullptr, false);
  if (document.is_object())
    for (const nlohmann::json& check : document["checks"])
      if (check["name"] == name) return check;
  return {};
}

TEST(ValidateCommandTest, TheRealPluginPassesTheInterfaceChecks) {
  const RunResult run =
      runValidateInProcess({"validate", "--strictness", "2", "--seed", "20261216", "--only", kCoreChecks});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("with seed 20261216"), std::string::npos) << run.out;
  for (const char* name : {"interface", "parameters", "time", "determinism"})
    EXPECT_NE(run.out.find(std::string(name)), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("4 checks, "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(": all passed"), std::string::npos) << run.out;
}

struct FaultCase {
  const char* fault;
  std::set<std::string> failingChecks;  // every other check passes
  const char* detail;                   // a piece of the first failing check's message
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << (*c.fault ? c.fault : "no fault"); }

class FaultyPluginTest : public ::testing::TestWithParam<FaultCase> {};

// A GL error left set is a fault every check that makes GL calls looks for;
// the determinism check compares pictures only.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultyPluginTest,
    ::testing::Values(FaultCase{"", {}, ""}, FaultCase{"nan-output", {"parameters"}, "= nan"},
                      FaultCase{"unterminated-display", {"parameters"}, "not terminated"},
                      FaultCase{"nondeterministic", {"determinism"}, "different pixels"},
                      FaultCase{"buffer-overrun", {"interface"}, "wrote outside the buffer"},
                      FaultCase{"blend-left-on", {"gl-state"}, "blend was off, now on"},
                      FaultCase{"texture-per-frame", {"instances", "soak"}, "left GL objects: texture"},
                      FaultCase{"shared-instance-state", {"instances"}, "away from an instance of the same settings"},
                      FaultCase{"oversize-gl-error", {"sizes"}, "GL error 0x0501 left set"},
                      FaultCase{"gl-error-left",
                                {"interface", "parameters", "time", "gl-state", "instances", "sizes", "soak"},
                                "GL error 0x0500 left set"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
      std::string name;
      for (const char* c = info.param.fault; *c; ++c) name += std::isalnum(*c) ? *c : '_';
      return name.empty() ? std::string("none") : name;
    });

TEST_P(FaultyPluginTest, FailsExactlyTheMatchingChecks) {
  const FaultCase& c = GetParam();
  FaultSwitch fault(c.fault);
  const RunResult run = runValidateInProcess(
      {"validate", "--plugin", VYXHOST_FAULTY_PLUGIN, "--strictness", "2", "--seed", "5", "--json"});
  const std::map<std::string, std::string> outcomes = outcomesOf(run);
  ASSERT_EQ(outcomes.size(), 8u) << run.out << run.err;
  for (const auto& [name, outcome] : outcomes)
    EXPECT_EQ(outcome, c.failingChecks.count(name) ? "failed" : "passed") << name << "\n" << run.out;
  EXPECT_EQ(run.status, c.failingChecks.empty() ? 0 : 1);
  if (c.failingChecks.empty()) return;
  // The first failing check in the run's order.
  std::string first;
  const nlohmann::json document = nlohmann::json::parse(run.out, nullptr, false);
  for (const nlohmann::json& check : document["checks"]) {
    if (c.failingChecks.count(check.value("name", ""))) {
      first = check.value("name", "");
      break;
    }
  }
  const nlohmann::json failed = checkEntry(run, first);
  EXPECT_NE(failed.value("detail", "").find(c.detail), std::string::npos) << failed.dump();
  EXPECT_EQ(failed.value("replay", ""),
            "vyxhost validate --only " + first + " --seed 5 --strictness 2 --plugin " + VYXHOST_FAULTY_PLUGIN);
}

// A check judged from its child process's report and one run in this process
// come out alike: the same outcomes, details, cases and frames, the same
// summary and exit status.
TEST(ValidateCommandTest, ChecksInChildProcessesAndInThisProcessAgree) {
  FaultSwitch fault("nan-output");
  const std::vector<std::string> line = {
      "validate", "--plugin", VYXHOST_FAULTY_PLUGIN,           "--seed", "11", "--strictness",
      "1",        "--only",   "interface,parameters,gl-state", "--json"};
  const RunResult children = runVyxhost(line);
  const RunResult here = runValidateInProcess(line);
  EXPECT_EQ(children.status, 1) << children.err;
  EXPECT_EQ(here.status, children.status) << here.err;
  // Everything but the seconds.
  const auto withoutTimes = [](const RunResult& run) {
    nlohmann::json document = nlohmann::json::parse(run.out, nullptr, false);
    if (!document.is_object()) return document;
    for (nlohmann::json& check : document["checks"]) check.erase("seconds");
    document["summary"].erase("seconds");
    return document;
  };
  const nlohmann::json expected = withoutTimes(children);
  ASSERT_EQ(outcomesOf(children).size(), 3u) << children.out;
  EXPECT_EQ(outcomesOf(children).at("parameters"), "failed") << children.out;
  EXPECT_EQ(withoutTimes(here), expected) << here.out;
}

// The lines a person reads: the failed call and how to replay it.
TEST(ValidateCommandTest, AFailureLinePrintsTheCallAndTheReplayCommand) {
  FaultSwitch fault("nan-output");
  const RunResult run = runVyxhost(
      {"validate", "--plugin", VYXHOST_FAULTY_PLUGIN, "--strictness", "1", "--seed", "9", "--only", "parameters"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("parameters   failed"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("code 17 (process frame)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("replay: vyxhost validate --only parameters --seed 9 --strictness 1"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("1 check, "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(": 1 of 1 did not pass"), std::string::npos) << run.out;
}

TEST(ValidateCommandTest, ACrashingCheckIsReportedWithItsSignal) {
  FaultSwitch fault("crash-on-frame");
  const RunResult run = runVyxhost(
      {"validate", "--plugin", VYXHOST_FAULTY_PLUGIN, "--strictness", "1", "--only", "time,parameters", "--json"});
  EXPECT_EQ(run.status, 1);
  for (const char* name : {"time", "parameters"}) {
    const nlohmann::json entry = checkEntry(run, name);
    EXPECT_EQ(entry.value("outcome", ""), "crashed") << run.out;
    // The signal, and the call it came in.
    EXPECT_NE(entry.value("detail", "").find("SIGSEGV, in code 17 (process frame)"), std::string::npos) << run.out;
  }
}

TEST(ValidateCommandTest, AHangingCheckIsKilledAtItsTimeLimit) {
  FaultSwitch fault("hang-on-frame");
  // 180 s at strictness 10 is 54 s at strictness 1; scaled down to 2.7 s.
  const RunResult run = runVyxhost({"validate", "--plugin", VYXHOST_FAULTY_PLUGIN, "--strictness", "1", "--only",
                                    "time", "--time-scale", "0.05", "--json"});
  EXPECT_EQ(run.status, 1);
  const nlohmann::json entry = checkEntry(run, "time");
  EXPECT_EQ(entry.value("outcome", ""), "timed out") << run.out;
  EXPECT_NE(entry.value("detail", "").find(", in code 17 (process frame)"), std::string::npos) << run.out;
  EXPECT_LT(entry.value("seconds", 99.0), 10.0) << run.out;
}

TEST(ValidateCommandTest, BadCommandLinesExitWithStatusTwo) {
  const std::vector<std::vector<std::string>> lines = {
      {"validate", "--strictness", "0"}, {"validate", "--strictness", "11"}, {"validate", "--strictness", "high"},
      {"validate", "--seed", "-3"},      {"validate", "--seed", "12x"},      {"validate", "--only", "interface,nosuch"},
      {"validate", "--time-scale", "0"}, {"validate", "--frobnicate"},       {"validate", "--child", "nosuch"},
  };
  for (const std::vector<std::string>& line : lines) {
    const RunResult run = runInProcess(line);
    std::string shown;
    for (const std::string& word : line) shown += word + " ";
    EXPECT_EQ(run.status, 2) << shown << run.err;
    EXPECT_NE(run.err.find("vyxhost: "), std::string::npos) << shown;
    EXPECT_EQ(run.out, "") << shown;
  }
}

TEST(ValidateCommandTest, AModuleThatDoesNotLoadExitsWithStatusThree) {
  for (const char* path : {VYXHOST_NOT_A_PLUGIN, "/no/such/plugin.so"}) {
    const RunResult run = runVyxhost({"validate", "--plugin", path, "--strictness", "1"});
    EXPECT_EQ(run.status, 3) << path << run.err;
    EXPECT_EQ(run.out.find("passed"), std::string::npos) << run.out;
  }
}

TEST(ValidateCommandTest, ListAndHelpNameEveryCheck) {
  const RunResult list = runInProcess({"validate", "--list"});
  const RunResult help = runInProcess({"validate", "--help"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(help.status, 0);
  for (const char* name : {"interface", "parameters", "time", "determinism"}) {
    EXPECT_NE(list.out.find(std::string(name) + " "), std::string::npos) << list.out;
    EXPECT_NE(help.out.find(std::string("  ") + name + ": "), std::string::npos) << help.out;
  }
  EXPECT_NE(help.out.find("FX_DEMO_CLOCK"), std::string::npos);
  EXPECT_NE(runInProcess({"--help"}).out.find("validate"), std::string::npos);
}

}  // namespace
}  // namespace vyxhosttest
