#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "vyxhost/CommandLine.h"
#include "vyxhost/Failure.h"
#include "vyxhost/ValueParsing.h"

namespace vyxhost {

// The table of bench's options.
const std::vector<OptionSpec>& benchOptionSpecs();

// `vyxhost bench`: for each --size, milliseconds per frame of the plug-in and
// of a pass-through copy through the same host path (the built-in performer
// as input, every frame ended with glFinish, after warm-up frames), as
// median, 90th percentile and their ratio.
bool runBench(const ParsedOptions& options, std::FILE* out, Failure& failure);

// The paragraph of bench's help above its options.
std::string benchDescription();

// The median milliseconds of one benched size.
struct SizeMedian {
  Size size;
  double milliseconds = 0.0;
};

// Where a larger size costs little more, most of the frame is work that does
// not grow with the picture, and the ratio at the small size says little
// about the per-pixel cost. One note for the smaller of two sizes (in order of
// pixels) when 4 or more times the pixels cost less than twice the time.
std::vector<std::string> fixedCostNotes(std::vector<SizeMedian> sizes);

}  // namespace vyxhost
