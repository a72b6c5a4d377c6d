#pragma once
// The parameter list as a host reads it before it makes an instance: count,
// and for every parameter its name, type, default, range, group, usage,
// elements, visibility and file extensions.
#include "codescheck/PluginCalls.h"
#include "codescheck/Report.h"

namespace codescheck {

void checkParameters(const PluginCalls& calls, Report& report);

}  // namespace codescheck
