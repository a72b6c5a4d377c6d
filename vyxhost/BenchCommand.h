#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "vyxhost/CommandLine.h"
#include "vyxhost/Failure.h"

namespace vyxhost {

std::vector<OptionSpec> benchOptionSpecs();

// `vyxhost bench`: for each --size, milliseconds per frame of the plug-in and
// of a pass-through copy through the same host path (the built-in performer
// as input, every frame ended with glFinish, after warm-up frames), as
// median, 90th percentile and their ratio.
bool runBench(const ParsedOptions& options, std::FILE* out, Failure& failure);

std::string benchUsage();

}  // namespace vyxhost
