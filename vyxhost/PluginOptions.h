#pragma once
#include "vyxhost/CommandLine.h"

namespace vyxhost {

// The rows every command that loads the plug-in shares: which plug-in, and
// the parameter values it gets (probe, render and bench apply them alike).
OptionSpec pluginOption();
OptionSpec setOption();
OptionSpec presetOption();

}  // namespace vyxhost
