// vyxcodescheck: loads a plug-in file as a host does, asks it every code that
// needs neither a GL context nor an instance, prints the answers as one
// canonical report and checks what a host relies on. On Windows and Linux,
// --instance goes on to make instances in an OpenGL 4.1 core context, checks
// their codes and renders frames that can be compared between the two.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "codescheck/LibraryChecks.h"
#include "codescheck/ParameterChecks.h"
#include "codescheck/PluginModule.h"

#if defined(VYX_CODESCHECK_INSTANCE)
#include "codescheck/FrameSeries.h"
#include "codescheck/HostContext.h"
#include "codescheck/HostGl.h"
#include "codescheck/InstanceChecks.h"
#endif

namespace {

constexpr int kAllHold = 0;
constexpr int kCheckFailed = 1;
constexpr int kCannotRun = 2;

int hostLogLines = 0;
void countHostLogLine(const char*) { ++hostLogLines; }

int usage() {
  std::fprintf(stderr,
               "usage: vyxcodescheck [--instance [--frames-out FOLDER]] PLUGIN\n"
               "  Prints what PLUGIN answers to the codes a host sends before it makes an instance.\n"
               "  --instance (Windows and Linux): then also makes an instance in an OpenGL 4.1 core context and\n"
               "  checks its display texts, values, events and one frame; then renders 6 frames at fixed host\n"
               "  times for each of two settings (\"defaults\" and \"rich\").\n"
               "  --frames-out FOLDER: writes those frames into the existing FOLDER as SETTING-INDEX.pam.\n"
               "  Exit status: 0 every check holds, 1 a check failed (FAIL lines), 2 bad command line or\n"
               "  the file does not load.\n");
  return kCannotRun;
}

struct Options {
  bool withInstance = false;
  std::string framesFolder;
  std::string plugin;
};

bool parseOptions(int argc, char** argv, Options* options) {
  int next = 1;
  for (; next < argc && argv[next][0] == '-'; ++next) {
    if (std::strcmp(argv[next], "--instance") == 0) {
      options->withInstance = true;
    } else if (std::strcmp(argv[next], "--frames-out") == 0 && next + 1 < argc) {
      options->framesFolder = argv[++next];
    } else {
      return false;
    }
  }
  if (next != argc - 1) return false;
  options->plugin = argv[next];
  return options->framesFolder.empty() || options->withInstance;
}

#if defined(VYX_CODESCHECK_INSTANCE)
// Frames rendered at fixed host times must not depend on how fast they
// render: as in vyxhost, the plug-in's clock follows the host time it is sent.
void useHostTimeClock() {
#if defined(_WIN32)
  if (!std::getenv("FX_DEMO_CLOCK")) _putenv("FX_DEMO_CLOCK=1");
#else
  setenv("FX_DEMO_CLOCK", "1", 0);
#endif
}
#endif

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, &options)) return usage();
  const bool withInstance = options.withInstance;
#if defined(VYX_CODESCHECK_INSTANCE)
  codescheck::HostContext context;
  if (withInstance) {
    std::string contextError;
    if (!context.open(&contextError)) {
      std::fprintf(stderr, "vyxcodescheck: no OpenGL 4.1 core context: %s\n", contextError.c_str());
      return kCannotRun;
    }
    std::fprintf(stderr, "vyxcodescheck: OpenGL %s\n", codescheck::glDescription().c_str());
    useHostTimeClock();
  }
#else
  if (withInstance) {
    std::fprintf(stderr, "vyxcodescheck: --instance needs Windows (WGL) or Linux (EGL)\n");
    return kCannotRun;
  }
#endif
  std::string error;
  auto module = codescheck::PluginModule::open(options.plugin, &error);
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
#if defined(VYX_CODESCHECK_INSTANCE)
  if (withInstance) {
    codescheck::checkInstance(calls, report);
    codescheck::checkFrameSeries(calls, report, options.framesFolder);
  }
#endif
  codescheck::checkDeinitialise(calls, report);
  report.add("host log lines", std::to_string(hostLogLines));
  module->setLogCallback()(nullptr);
  report.write(stdout);
#if defined(VYX_CODESCHECK_INSTANCE)
  context.close();
#endif
  return report.hasFailures() ? kCheckFailed : kAllHold;
}
