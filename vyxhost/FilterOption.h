#pragma once
#include <memory>
#include <string>

#include "vyxhost/CommandLine.h"
#include "vyxhost/Failure.h"
#include "vyxhost/FrameSource.h"

namespace vyxhost {

// --vf GRAPH, shared by render and bench: an FFmpeg filter graph between the
// input and the plug-in.
OptionSpec filterGraphOption();
// The graph given, empty when none; a blank one is refused.
bool readFilterGraph(const ParsedOptions& parsed, std::string& graph, Failure& failure);

// Puts `source` behind the graph (nothing to do for an empty one). A graph
// that cannot run on it is the user's argument at fault: status
// kExitBadArguments, with FFmpeg's own words.
bool applyFilterGraph(const std::string& graph, std::unique_ptr<FrameSource>& source, Failure& failure);

}  // namespace vyxhost
