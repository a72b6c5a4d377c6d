#include "vyxhost/validate/ChildReport.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>

namespace vyxhost::validate {

namespace {

constexpr const char* kReportKey = "vyxhostCheckReport";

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
    const nlohmann::json line = nlohmann::json::parse(output.substr(start, end - start), nullptr, false);
    if (line.is_object() && line.contains(kReportKey)) {
      CheckReport report;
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

int runCheckHere(const Check& check, const CheckSettings& settings) {
  std::fflush(stdout);
  const int reportFd = dup(STDOUT_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);

  CheckReport report;
  try {
    check.body(settings, report);
  } catch (const std::exception& error) {
    report.fail(std::string("the check stopped on an exception: ") + error.what());
  } catch (...) {
    report.fail("the check stopped on an exception");
  }
  std::fflush(stdout);
  const std::string line = reportLine(report);
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t count = write(reportFd, line.data() + written, line.size() - written);
    if (count <= 0) return 1;
    written += static_cast<std::size_t>(count);
  }
  close(reportFd);
  return 0;
}

}  // namespace vyxhost::validate
