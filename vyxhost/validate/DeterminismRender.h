#pragma once
// One side of check "determinism": a process that renders a fixed run (input
// picture, host times and seed-chosen parameter values) and prints a hash of
// the pixels of every frame set. The check starts two of them and compares.
#include <string>
#include <vector>

#include "vyxhost/validate/Check.h"

namespace vyxhost::validate {

// Renders in this process; prints one JSON line with the hashes on standard
// output (the plug-in's own printing goes to standard error). Answers the
// exit status.
int runDeterminismRender(const CheckSettings& settings);

struct RenderHashes {
  std::vector<std::string> hashes;  // one per parameter set
  long frames = 0;
  std::string error;  // what went wrong in the render, if anything
};

// Reads what runDeterminismRender printed; false when nothing usable is there.
bool readRenderHashes(const std::string& output, RenderHashes& hashes);

}  // namespace vyxhost::validate
