/*
 * Carries a check's result from child to parent over standard output. In the child, runCheckHere()
 * keeps the original output as a private channel, where noteCall() writes "@ " lines during the
 * check and the JSON report follows at the end. In the parent, reportFromOutput() and
 * lastCallInOutput() pick these out of the collected text.
 */
#include "vyxhost/validate/ChildReport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>

namespace vyxhost::validate {

namespace {

// Marks a JSON line as a report; other objects in the output are ignored.
constexpr const char* kReportKey = "vyxhostCheckReport";
constexpr char kCallMark[] = "@ ";

// The report channel of a check's child process; -1 elsewhere.
int reportChannel = -1;

bool writeAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    // write() may take only part of the text, so the loop goes on from where it stopped.
    const ssize_t count = write(fd, text.data() + written, text.size() - written);
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace

std::string reportLine(const CheckReport& report) {
  const nlohmann::json line = {{kReportKey, 1},
                               {"passed", report.passed},
                               {"failedCall", report.failedCall},
                               {"cases", report.cases},
                               {"frames", report.frames}};
  // Replacement of invalid UTF-8: a failure may quote bytes the plug-in wrote.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<CheckReport> reportFromOutput(const std::string& output) {
  // The last line that parses as a report wins.
  std::optional<CheckReport> found;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    // Parsing without exceptions gives a discarded value for a broken line, which is not an object
    // and so is skipped.
    const nlohmann::json line = output[start] == '{'
                                    ? nlohmann::json::parse(output.substr(start, end - start), nullptr, false)
                                    : nlohmann::json();
    if (line.is_object() && line.contains(kReportKey)) {
      CheckReport report;
      // A report that lacks "passed" counts as failed.
      report.passed = line.value("passed", false);
      report.failedCall = line.value("failedCall", std::string());
      report.cases = line.value("cases", 0L);
      report.frames = line.value("frames", 0L);
      found = report;
    }
    start = end + 1;
  }
  return found;
}

void noteCall(const std::string& call) {
  if (reportChannel < 0) return;
  std::string line = kCallMark + call;
  // A line break inside the call would cut the note short for lastCallInOutput().
  std::replace(line.begin(), line.end(), '\n', ' ');
  // Written straight to the descriptor, not through stdio, so the note is out before the call can
  // crash the process.
  writeAll(reportChannel, line + "\n");
}

std::string lastCallInOutput(const std::string& output) {
  // The mark counts only at the start of a line. For "@ code 34\n" no line break precedes it, so
  // `start` is 0, `end` is 9 and the 7 characters after the mark are returned.
  const std::size_t at = output.rfind(std::string("\n") + kCallMark);
  const std::size_t start = at != std::string::npos ? at + 1 : output.rfind(kCallMark, 0) == 0 ? 0 : std::string::npos;
  if (start == std::string::npos) return {};
  const std::size_t end = output.find('\n', start);
  return output.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2);
}

CheckReport runCheckBody(const Check& check, const CheckSettings& settings) {
  CheckReport report;
  try {
    // The body fills `report` in place, so cases counted before an exception are kept.
    check.body(settings, report);
  } catch (const std::exception& error) {
    report.fail(std::string("the check stopped on an exception: ") + error.what());
  } catch (...) {
    report.fail("the check stopped on an exception");
  }
  return report;
}

int runCheckHere(const Check& check, const CheckSettings& settings) {
  // Text buffered so far belongs to the real standard output and must leave before the descriptor
  // changes.
  std::fflush(stdout);
  const int reportFd = dup(STDOUT_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  reportChannel = reportFd;

  const CheckReport report = runCheckBody(check, settings);
  std::fflush(stdout);
  const std::string line = reportLine(report);
  // Status 1 without a report is what judgeChild() shows as a crash.
  if (!writeAll(reportFd, line)) return 1;
  // Standard output is not switched back, so what is printed later, even at exit, still goes to
  // standard error.
  reportChannel = -1;
  close(reportFd);
  return 0;
}

}  // namespace vyxhost::validate
