#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "vyxhost/CommandLine.h"
#include "vyxhost/Failure.h"

namespace vyxhost {

// The table of probe's options.
const std::vector<OptionSpec>& probeOptionSpecs();

// `vyxhost probe`: the plug-in's information record and a table of its
// parameters, with the value a live instance answers (code 9) after any
// --preset and --set, so a setting can be checked before a render.
bool runProbe(const ParsedOptions& options, std::FILE* out, Failure& failure);

// The paragraph of probe's help above its options.
std::string probeDescription();

}  // namespace vyxhost
