/*
 * Turns the end of a check into a verdict and shows it as text or JSON. judgeChild() sorts out
 * children that did not end normally and hands the rest to judgeReport(), which a check run in
 * this process can use directly. The resulting CheckOutcome feeds printOutcome() as each check
 * ends, then summaryLine() and jsonDocument() for the run. Both of those add up their numbers
 * through totalsOf(), so they agree.
 */
#include "vyxhost/validate/CheckOutcome.h"

#include <nlohmann/json.hpp>

#include "vyxhost/validate/ChildReport.h"

namespace vyxhost::validate {

CheckOutcome judgeChild(const std::string& name, const ChildResult& child, double timeLimitSeconds) {
  CheckOutcome outcome;
  outcome.name = name;
  outcome.seconds = child.seconds;
  // Read before the end is looked at, so a child that crashed or timed out after its report still
  // shows its counts.
  const std::optional<CheckReport> report = reportFromOutput(child.output);
  if (report) {
    outcome.cases = report->cases;
    outcome.frames = report->frames;
  }
  const std::string lastCall = lastCallInOutput(child.output);
  // Only added where the child died or left no report. With "code 18" noted last, a crash reads
  // "ended by SIGSEGV, in code 18".
  const std::string during = lastCall.empty() ? "" : ", in " + lastCall;
  char limit[32];
  std::snprintf(limit, sizeof limit, "%.1f", timeLimitSeconds);
  // Signals and time-outs return here whatever the report says: a child that reported a pass and
  // then hung is still a time-out.
  switch (child.end) {
    case ChildResult::End::NotStarted:
      outcome.verdict = Verdict::Crashed;
      outcome.detail = "the check's process could not be started";
      return outcome;
    case ChildResult::End::TimedOut:
      outcome.verdict = Verdict::TimedOut;
      outcome.detail = std::string("killed after ") + limit + " s" + during;
      return outcome;
    case ChildResult::End::Signalled:
      outcome.verdict = Verdict::Crashed;
      outcome.detail = "ended by " + signalName(child.signal) + during;
      return outcome;
    case ChildResult::End::Exited: break;
  }
  // From here on the child exited by itself, so only the report and the status are left to judge.
  if (!report) {
    outcome.verdict = Verdict::Crashed;
    outcome.detail = "exited with status " + std::to_string(child.exitStatus) + " without a report" + during;
  } else if (child.exitStatus != 0) {
    // The report may say passed, but something went wrong while the process was shutting down, so
    // the pass does not count.
    outcome.verdict = Verdict::Crashed;
    outcome.detail = "exited with status " + std::to_string(child.exitStatus) + " after its report";
  } else {
    return judgeReport(name, *report, child.seconds);
  }
  return outcome;
}

CheckOutcome judgeReport(const std::string& name, const CheckReport& report, double seconds) {
  CheckOutcome outcome;
  outcome.name = name;
  outcome.seconds = seconds;
  outcome.cases = report.cases;
  outcome.frames = report.frames;
  outcome.verdict = report.passed ? Verdict::Passed : Verdict::Failed;
  // Empty for a report in which nothing failed; the printers leave it out for passed checks.
  outcome.detail = report.failedCall;
  return outcome;
}

const char* verdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Passed: return "passed";
    case Verdict::Failed: return "failed";
    case Verdict::Crashed: return "crashed";
    case Verdict::TimedOut: return "timed out";
  }
  // Reached only by a value outside the enum. The switch has no default, so compilers can warn
  // when a new verdict is not handled.
  return "?";
}

std::string replayCommand(const std::string& name, const RunSettings& settings) {
  // Seed and strictness are always spelled out, so the replay does not depend on the defaults.
  std::string command = "vyxhost validate --only " + name + " --seed " + std::to_string(settings.check.seed) +
                        " --strictness " + std::to_string(settings.check.strictness);
  if (settings.pluginGiven) command += " --plugin " + settings.check.pluginPath;
  return command;
}

void printOutcome(std::FILE* out, const CheckOutcome& outcome, const RunSettings& settings) {
  // The name is padded to 12 and the verdict to 9, the length of "timed out", so the times line up
  // from check to check.
  std::fprintf(out, "%-12s %-9s %7.2f s  %ld cases, %ld frames\n", outcome.name.c_str(), verdictName(outcome.verdict),
               outcome.seconds, outcome.cases, outcome.frames);
  if (outcome.verdict != Verdict::Passed) {
    std::fprintf(out, "    %s\n", outcome.detail.c_str());
    std::fprintf(out, "    replay: %s\n", replayCommand(outcome.name, settings).c_str());
  }
  // Shows the line as soon as the check ends, even when `out` is a pipe or a file, which stdio
  // buffers in blocks.
  std::fflush(out);
}

namespace {

struct Totals {
  long cases = 0;
  long frames = 0;
  std::size_t notPassed = 0;
};

Totals totalsOf(const std::vector<CheckOutcome>& outcomes) {
  Totals totals;
  for (const CheckOutcome& outcome : outcomes) {
    totals.cases += outcome.cases;
    totals.frames += outcome.frames;
    // Failed, crashed and timed-out checks count alike here.
    if (outcome.verdict != Verdict::Passed) ++totals.notPassed;
  }
  return totals;
}

}  // namespace

std::string summaryLine(const std::vector<CheckOutcome>& outcomes, double seconds) {
  const Totals totals = totalsOf(outcomes);
  char text[160];
  // Each noun takes its own plural: one check with 3 cases and 1 frame in 2 s gives "1 check, 3
  // cases, 1 frame, 2.0 s: ".
  std::snprintf(text, sizeof text, "%zu check%s, %ld case%s, %ld frame%s, %.1f s: ", outcomes.size(),
                outcomes.size() == 1 ? "" : "s", totals.cases, totals.cases == 1 ? "" : "s", totals.frames,
                totals.frames == 1 ? "" : "s", seconds);
  // An empty list also ends here, just as "allPassed" is true for it in the JSON.
  if (totals.notPassed == 0) return std::string(text) + "all passed";
  return std::string(text) + std::to_string(totals.notPassed) + " of " + std::to_string(outcomes.size()) +
         " did not pass";
}

std::string jsonDocument(const std::vector<CheckOutcome>& outcomes, const RunSettings& settings, double seconds) {
  const Totals totals = totalsOf(outcomes);
  nlohmann::json checks = nlohmann::json::array();
  for (const CheckOutcome& outcome : outcomes) {
    nlohmann::json entry = {{"name", outcome.name},
                            {"outcome", verdictName(outcome.verdict)},
                            {"seconds", outcome.seconds},
                            {"cases", outcome.cases},
                            {"frames", outcome.frames}};
    // Readers of the JSON must expect "detail" and "replay" to be absent for a passed check.
    if (outcome.verdict != Verdict::Passed) {
      entry["detail"] = outcome.detail;
      entry["replay"] = replayCommand(outcome.name, settings);
    }
    checks.push_back(entry);
  }
  const nlohmann::json document = {{"plugin", settings.check.pluginPath},
                                   {"strictness", settings.check.strictness},
                                   {"seed", settings.check.seed},
                                   {"checks", checks},
                                   {"summary",
                                    {{"checks", outcomes.size()},
                                     {"cases", totals.cases},
                                     {"frames", totals.frames},
                                     {"seconds", seconds},
                                     {"notPassed", totals.notPassed},
                                     {"allPassed", totals.notPassed == 0}}}};
  // Invalid UTF-8 is replaced because dump() would otherwise throw, and a detail can quote bytes
  // from the plug-in.
  return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace vyxhost::validate
