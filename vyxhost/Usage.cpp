#include "vyxhost/Usage.h"

namespace vyxhost {

std::string usageText() {
  return "usage: vyxhost <command> [options]\n"
         "\n"
         "A headless host for FFGL 2 effect plug-ins (OpenGL 4.1 core through EGL).\n"
         "\n"
         "commands:\n"
         "  probe      the plug-in's information and its parameters\n"
         "  render     run the plug-in over a video, an image sequence, an image or the built-in performer\n"
         "  bench      milliseconds per frame of the plug-in against a pass-through copy\n"
         "  validate   strict checks of a plug-in, each in a process of its own (crashes, hangs,\n"
         "             bad answers, NaN pixels, GL errors), replayable from a seed\n"
         "\n"
         "`vyxhost help <command>` or `vyxhost <command> --help` shows the options of one\n"
         "command; `vyxhost --version` the version.\n"
         "\n"
         "exit status: 0 done, 1 the run failed (input, output, GL or a frame the plug-in\n"
         "refused), 2 bad command line, parameter value or preset, 3 the plug-in does not\n"
         "load or makes no instance, 130 interrupted (nothing written).\n";
}

}  // namespace vyxhost
