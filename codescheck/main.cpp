// vyxcodescheck: loads a plug-in file as a host does, asks it every code that
// needs neither a GL context nor an instance, prints the answers as one
// canonical report and checks what a host relies on. On Windows, --instance
// goes on to make an instance in a WGL context and checks its codes too.
#include <cstdio>
#include <cstring>
#include <string>

#include "codescheck/LibraryChecks.h"
#include "codescheck/ParameterChecks.h"
#include "codescheck/PluginModule.h"

#if defined(_WIN32)
#include "codescheck/InstanceChecks.h"
#include "codescheck/WglContext.h"
#endif

namespace {

constexpr int kAllHold = 0;
constexpr int kCheckFailed = 1;
constexpr int kCannotRun = 2;

int hostLogLines = 0;
void countHostLogLine(const char*) { ++hostLogLines; }

int usage() {
  std::fprintf(stderr,
               "usage: vyxcodescheck [--instance] PLUGIN\n"
               "  Prints what PLUGIN answers to the codes a host sends before it makes an instance.\n"
               "  --instance (Windows only): then also makes an instance in an OpenGL 4.1 core context and\n"
               "  checks its display texts, values, events and one frame.\n"
               "  Exit status: 0 every check holds, 1 a check failed (FAIL lines), 2 bad command line or\n"
               "  the file does not load.\n");
  return kCannotRun;
}

}  // namespace

int main(int argc, char** argv) {
  const bool withInstance = argc == 3 && std::strcmp(argv[1], "--instance") == 0;
  if (argc != 2 + withInstance || argv[argc - 1][0] == '-') return usage();
#if defined(_WIN32)
  codescheck::WglContext context;
  if (withInstance) {
    std::string contextError;
    if (!context.open(&contextError)) {
      std::fprintf(stderr, "vyxcodescheck: no OpenGL 4.1 core context: %s\n", contextError.c_str());
      return kCannotRun;
    }
    std::fprintf(stderr, "vyxcodescheck: OpenGL %s\n", context.description().c_str());
  }
#else
  if (withInstance) {
    std::fprintf(stderr, "vyxcodescheck: --instance needs Windows (WGL)\n");
    return kCannotRun;
  }
#endif
  std::string error;
  auto module = codescheck::PluginModule::open(argv[argc - 1], &error);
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
#if defined(_WIN32)
  if (withInstance) codescheck::checkInstance(calls, report);
#endif
  codescheck::checkDeinitialise(calls, report);
  report.add("host log lines", std::to_string(hostLogLines));
  module->setLogCallback()(nullptr);
  report.write(stdout);
#if defined(_WIN32)
  context.close();
#endif
  return report.hasFailures() ? kCheckFailed : kAllHold;
}
