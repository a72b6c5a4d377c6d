// The validator's host-state checks run in-process on the built plug-in, at
// the lowest strictness: each passes and counts what it tried.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "vyxhost/validate/HostChecks.h"

namespace {

using vyxhost::validate::Check;
using vyxhost::validate::CheckReport;
using vyxhost::validate::CheckSettings;

struct HostCheckCase {
  const char* name;
  Check (*make)();
  std::uint64_t seed;
};

const HostCheckCase kHostChecks[] = {
    {"GLState", vyxhost::validate::glStateCheck, 1},
    {"Instances", vyxhost::validate::instancesCheck, 4},
    {"Sizes", vyxhost::validate::sizesCheck, 2},
    {"Soak", vyxhost::validate::soakCheck, 3},
};

class ValidateHostChecksTest : public testing::TestWithParam<HostCheckCase> {};

// As vyxhost does for every command: the plug-in's clock follows the host
// time it is sent, so equal calls give equal pictures.
class HostTimeClock {
 public:
  HostTimeClock() : had(std::getenv("FX_DEMO_CLOCK") != nullptr) { setenv("FX_DEMO_CLOCK", "1", 0); }
  ~HostTimeClock() {
    if (!had) unsetenv("FX_DEMO_CLOCK");
  }

 private:
  bool had;
};

void expectPasses(const Check& check, std::uint64_t seed) {
  const HostTimeClock clock;
  CheckSettings settings;
  settings.pluginPath = VYX_GLOWFIGURES_PATH;
  settings.strictness = 1;
  settings.seed = seed;
  CheckReport report;
  check.body(settings, report);
  EXPECT_TRUE(report.passed) << check.name << " seed " << seed << ": " << report.failedCall;
  EXPECT_GT(report.cases, 0) << check.name;
  EXPECT_GT(report.frames, 0) << check.name;
}

TEST_P(ValidateHostChecksTest, PassesOnThePlugIn) { expectPasses(GetParam().make(), GetParam().seed); }

TEST(ValidateHostChecksLoadTest, FailsCleanlyWithoutAPlugIn) {
  for (Check (*make)() : {vyxhost::validate::glStateCheck, vyxhost::validate::instancesCheck,
                          vyxhost::validate::sizesCheck, vyxhost::validate::soakCheck}) {
    const Check check = make();
    CheckSettings settings;
    settings.pluginPath = VYXHOST_NOT_A_PLUGIN;
    CheckReport report;
    check.body(settings, report);
    EXPECT_FALSE(report.passed) << check.name;
    EXPECT_NE(report.failedCall.find("plugMain"), std::string::npos) << check.name << ": " << report.failedCall;
  }
}

INSTANTIATE_TEST_SUITE_P(Checks, ValidateHostChecksTest, testing::ValuesIn(kHostChecks),
                         [](const testing::TestParamInfo<HostCheckCase>& info) { return info.param.name; });

// A plug-in that refuses frames from its third on: the soak names the frame
// call that failed, and the sizes check the ordinary frame after a refusal.
TEST(ValidateHostChecksRefusalTest, RefusedFramesFailTheSoakAndTheSizes) {
  CheckSettings settings;
  settings.pluginPath = VYXHOST_FRAME_REFUSING_PLUGIN;
  settings.strictness = 1;
  CheckReport soak;
  vyxhost::validate::soakCheck().body(settings, soak);
  EXPECT_FALSE(soak.passed);
  EXPECT_EQ(soak.failedCall, "code 17 (process frame) frame 2 failed");
  CheckReport sizes;
  vyxhost::validate::sizesCheck().body(settings, sizes);
  EXPECT_FALSE(sizes.passed);
  EXPECT_EQ(sizes.failedCall, "code 17 (process frame) at 16x16 failed after a refused size");
}

}  // namespace
