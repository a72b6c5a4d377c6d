// How the parent judges a check's child process from the way it ended and
// what it wrote, without starting one.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>

#include "vyxhost/validate/CheckOutcome.h"
#include "vyxhost/validate/ChildReport.h"

namespace {

using vyxhost::validate::CheckOutcome;
using vyxhost::validate::CheckReport;
using vyxhost::validate::ChildResult;
using vyxhost::validate::Verdict;

// Makes the child's output with the real reportLine, so the rows feed judgeChild the same format
// that function writes. The 12 cases and 3 frames are the numbers GivesTheVerdictAndSaysWhy
// expects back, so change them in both places. failedCall is used only when passed is false.
std::string reportText(bool passed, const std::string& failedCall = {}) {
  CheckReport report;
  report.cases = 12;
  report.frames = 3;
  if (!passed) report.fail(failedCall);
  return vyxhost::validate::reportLine(report);
}

struct EndCase {
  // Becomes the test's name suffix, so it must be unique among the rows and hold only letters,
  // digits and underscores.
  const char* name;
  ChildResult::End end;
  // The rows use -1 here for a child that did not exit by itself, and 0 in signal for one that no
  // signal ended.
  int exitStatus;
  int signal;
  std::string output;
  Verdict verdict;
  // A part of the expected detail, not the whole. An empty string is found in any text, so the
  // passing rows leave the detail unchecked.
  const char* detail;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of EndCase.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ChildJudgementTest : public ::testing::TestWithParam<EndCase> {};

INSTANTIATE_TEST_SUITE_P(
    Ends, ChildJudgementTest,
    ::testing::Values(
        EndCase{"Passed", ChildResult::End::Exited, 0, 0, reportText(true), Verdict::Passed, ""},
        // The plug-in's own printing before the report does not hide it.
        EndCase{"PassedAfterNoise", ChildResult::End::Exited, 0, 0, "shader log {\n" + reportText(true),
                Verdict::Passed, ""},
        EndCase{"Failed", ChildResult::End::Exited, 0, 0, reportText(false, "code 7 (display text)"), Verdict::Failed,
                "code 7 (display text)"},
        EndCase{"Signalled", ChildResult::End::Signalled, -1, SIGSEGV, "", Verdict::Crashed, "SIGSEGV"},
        // The last call the check noted names where it died.
        EndCase{"SignalledInACall", ChildResult::End::Signalled, -1, SIGSEGV,
                "@ code 5 (parameter name) of parameter 1\n@ code 17 (process frame) after host time 0\n",
                Verdict::Crashed, "SIGSEGV, in code 17 (process frame) after host time 0"},
        EndCase{"HungInACall", ChildResult::End::TimedOut, -1, 0, "@ code 17 (process frame) in random mix 2\n",
                Verdict::TimedOut, "killed after 27.0 s, in code 17 (process frame) in random mix 2"},
        EndCase{"AbortedAfterItsReport", ChildResult::End::Signalled, -1, SIGABRT, reportText(true), Verdict::Crashed,
                "SIGABRT"},
        EndCase{"ExitWithoutReport", ChildResult::End::Exited, 0, 0, "", Verdict::Crashed, "without a report"},
        // A sanitizer reports at exit, after the check's report.
        EndCase{"NonZeroAfterReport", ChildResult::End::Exited, 23, 0, reportText(true), Verdict::Crashed,
                "status 23 after its report"},
        EndCase{"TimedOut", ChildResult::End::TimedOut, -1, 0, "", Verdict::TimedOut, "after 27.0 s"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_P(ChildJudgementTest, GivesTheVerdictAndSaysWhy) {
  const EndCase& c = GetParam();
  ChildResult child;
  child.end = c.end;
  child.exitStatus = c.exitStatus;
  child.signal = c.signal;
  child.output = c.output;
  // Unlike the limit of 27.0 passed below, so the timed-out rows show that the detail quotes the
  // limit and not the time measured. 1.5 is exact in binary, which lets the test compare with
  // EXPECT_EQ.
  child.seconds = 1.5;
  const CheckOutcome outcome = vyxhost::validate::judgeChild("time", child, 27.0);
  EXPECT_EQ(outcome.verdict, c.verdict);
  EXPECT_NE(outcome.detail.find(c.detail), std::string::npos) << outcome.detail;
  EXPECT_EQ(outcome.seconds, 1.5);
  // The counts must survive a bad ending too: AbortedAfterItsReport is judged Crashed yet still
  // gives 12 and 3. Rows whose output lacks this marker skip the comparison.
  if (c.output.find("vyxhostCheckReport") != std::string::npos) {
    EXPECT_EQ(outcome.cases, 12);
    EXPECT_EQ(outcome.frames, 3);
  }
}

TEST(SummaryLineTest, CountsWhatDidNotPass) {
  std::vector<CheckOutcome> outcomes(3);
  for (CheckOutcome& outcome : outcomes) {
    outcome.verdict = Verdict::Passed;
    outcome.cases = 10;
    outcome.frames = 2;
  }
  // The totals are sums over the outcomes, 3 x 10 cases and 3 x 2 frames, and 4.04 is shown to one
  // decimal.
  EXPECT_EQ(vyxhost::validate::summaryLine(outcomes, 4.04), "3 checks, 30 cases, 6 frames, 4.0 s: all passed");
  outcomes[1].verdict = Verdict::TimedOut;
  outcomes[2].verdict = Verdict::Crashed;
  // Outcomes that did not pass still add their cases and frames, and a timeout counts the same as
  // a crash.
  EXPECT_EQ(vyxhost::validate::summaryLine(outcomes, 4.04), "3 checks, 30 cases, 6 frames, 4.0 s: 2 of 3 did not pass");
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(vyxhost::validate::summaryLine({outcomes.front()}, 1.0).rfind("1 check, ", 0), 0u)
      << "one check, not 1 checks";
}

}  // namespace
