#include "vyxhost/Usage.h"

namespace vyxhost {

std::string usageText() {
  return "usage: vyxhost <command> [options]\n"
         "\n"
         "commands:\n"
         "  probe   list the plug-in's parameters\n"
         "  render  run the plug-in over a video, image sequence, still or the built-in performer\n"
         "  bench   time the plug-in against a pass-through copy\n"
         "\n"
         "Run `vyxhost <command> --help` for the options of one command.\n";
}

}  // namespace vyxhost
