// vyxcodescheck: loads a plug-in file as a host does, asks it every code that
// needs neither a GL context nor an instance, prints the answers as one
// canonical report and checks what a host relies on.
#include <cstdio>
#include <cstring>
#include <string>

#include "codescheck/LibraryChecks.h"
#include "codescheck/ParameterChecks.h"
#include "codescheck/PluginModule.h"

namespace {

constexpr int kAllHold = 0;
constexpr int kCheckFailed = 1;
constexpr int kCannotRun = 2;

int hostLogLines = 0;
void countHostLogLine(const char*) { ++hostLogLines; }

int usage() {
  std::fprintf(stderr,
               "usage: vyxcodescheck PLUGIN\n"
               "  Prints what PLUGIN answers to the codes a host sends before it makes an instance.\n"
               "  Exit status: 0 every check holds, 1 a check failed (FAIL lines), 2 bad command line or\n"
               "  the file does not load.\n");
  return kCannotRun;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') return usage();
  std::string error;
  auto module = codescheck::PluginModule::open(argv[1], &error);
  if (!module) {
    std::fprintf(stderr, "vyxcodescheck: %s\n", error.c_str());
    return kCannotRun;
  }
  module->setLogCallback()(countHostLogLine);
  const codescheck::PluginCalls calls(module->plugMain());
  codescheck::Report report;
  codescheck::checkInitialise(calls, report);
  codescheck::checkInformation(calls, report);
  codescheck::checkExtendedInformation(calls, report);
  codescheck::checkCapabilities(calls, report);
  codescheck::checkShortName(calls, report);
  codescheck::checkParameters(calls, report);
  codescheck::checkThumbnail(calls, report);
  codescheck::checkUnknownCodes(calls, report);
  codescheck::checkInstanceCodesWithoutInstance(calls, report);
  codescheck::checkDeinitialise(calls, report);
  report.add("host log lines", std::to_string(hostLogLines));
  module->setLogCallback()(nullptr);
  report.write(stdout);
  return report.hasFailures() ? kCheckFailed : kAllHold;
}
