#pragma once
// The codes a host sends to an instance: made with code 18 in the current GL
// context, asked for every parameter's display text and display name, given
// new values and read back, asked for its events, run for one frame into a
// framebuffer object of the host's, and ended with code 19.
#include "codescheck/PluginCalls.h"
#include "codescheck/Report.h"

namespace codescheck {

// Needs a current GL context; reports into the same canonical form.
void checkInstance(const PluginCalls& calls, Report& report);

}  // namespace codescheck
