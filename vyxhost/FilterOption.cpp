/*
 * Declares the --vf option, reads its text and wraps a frame source in the filter graph it
 * describes. An empty graph string means no filtering, so reading must come first and refuse a
 * blank value the user actually gave.
 */
#include "vyxhost/FilterOption.h"

#include "vyxhost/media/FilterGraphSource.h"

namespace vyxhost {

OptionSpec filterGraphOption() {
  return {"vf", 0, OptionType::Text, "GRAPH", "none: the frames as decoded",
          "an FFmpeg filter graph run on every input frame before the plug-in, written as ffmpeg's -vf takes it "
          "(\"chromakey=0x00ff00:0.12:0.08\", \"crop=iw/2:ih:iw/4:0,scale=640:-2\", \"eq=brightness=0.1\", hflip, "
          "fps=15); the input's size, rate, frames and alpha are then the graph's"};
}

bool readFilterGraph(const ParsedOptions& parsed, std::string& graph, Failure& failure) {
  graph = parsed.value("vf");
  // Only an option that was given can be refused; spaces and tabs alone count as blank.
  if (parsed.has("vf") && graph.find_first_not_of(" \t") == std::string::npos)
    return failure.set(kExitBadArguments, "--vf expects a filter graph such as hflip or crop=iw/2:ih, not nothing");
  return true;
}

bool applyFilterGraph(const std::string& graph, std::unique_ptr<FrameSource>& source, Failure& failure) {
  if (graph.empty()) return true;
  std::string error;
  // The source is handed over before the outcome is known, so after a false answer the caller must
  // not go on reading from it.
  std::unique_ptr<FrameSource> filtered = FilterGraphSource::open(std::move(source), graph, error);
  if (!filtered) return failure.set(kExitBadArguments, "--vf \"" + graph + "\": " + error);
  source = std::move(filtered);
  return true;
}

}  // namespace vyxhost
