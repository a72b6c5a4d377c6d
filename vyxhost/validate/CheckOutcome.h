#pragma once
// How one check ended, as the parent judges it from its child process, and
// how a run of checks is shown.
#include <cstdio>
#include <string>
#include <vector>

#include "vyxhost/validate/Check.h"
#include "vyxhost/validate/ChildProcess.h"

namespace vyxhost::validate {

enum class Verdict { Passed, Failed, Crashed, TimedOut };

struct CheckOutcome {
  std::string name;
  Verdict verdict = Verdict::Crashed;
  // The failed call, the signal, or how the child ended without a report.
  std::string detail;
  double seconds = 0.0;
  long cases = 0;
  long frames = 0;
};

// Classifies a finished child: its report decides passed or failed; a signal,
// an exit without a report or a non-zero exit after it (a sanitizer's) is a
// crash; the time limit is a time-out.
CheckOutcome judgeChild(const std::string& name, const ChildResult& child, double timeLimitSeconds);
// A check that ended with its report, in its child process (exit status 0) or
// in this one: the report decides passed or failed.
CheckOutcome judgeReport(const std::string& name, const CheckReport& report, double seconds);

const char* verdictName(Verdict verdict);

struct RunSettings {
  CheckSettings check;
  bool pluginGiven = false;  // --plugin was on the command line: replays repeat it
};

// "vyxhost validate --only NAME --seed N --strictness S [--plugin P]"
std::string replayCommand(const std::string& name, const RunSettings& settings);

// The line printed as a check ends (two for a check that did not pass).
void printOutcome(std::FILE* out, const CheckOutcome& outcome, const RunSettings& settings);
// "4 checks, 1520 cases, 310 frames, 12.4 s: all passed"
std::string summaryLine(const std::vector<CheckOutcome>& outcomes, double seconds);
// The whole run as one JSON document.
std::string jsonDocument(const std::vector<CheckOutcome>& outcomes, const RunSettings& settings, double seconds);

}  // namespace vyxhost::validate
