#pragma once
#include <string>

#include "vyxhost/Failure.h"
#include "vyxhost/Overwrite.h"

namespace vyxhost {

// Whether `path` ends in `extension` (".png"), ignoring letter case.
bool hasExtension(const std::string& path, const std::string& extension);
// Fails (kExitRunFailed) unless the folder that will hold `path` exists and
// can be written, so a render stops before it starts rather than at its end.
bool checkOutputFolder(const std::string& path, Failure& failure);

// Fails (kExitRunFailed) when `path` exists, or for a numbered sequence
// ("out/%04d.png") any of its first `frames` frames (the first alone when
// fewer than one is given), unless `overwrite` is Replace. The sinks refuse
// a name that is taken by the time they write, so frames not counted here,
// or files that appear later, are kept all the same.
bool checkOverwrite(const std::string& path, Overwrite overwrite, long frames, Failure& failure);

// Fails (kExitBadArguments) when `output` names the file (or the numbered
// sequence) that `input` reads: the render would destroy its own input.
bool checkNotTheInput(const std::string& output, const std::string& input, Failure& failure);

}  // namespace vyxhost
