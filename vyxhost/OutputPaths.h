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

// Fails (kExitBadArguments) when `output` would write over a file that
// `input` reads, however either is spelled ("in/%d.png" and "in/%01d.png",
// "./in/1.png", a linked folder): the render would destroy its own input.
// Files are compared by device and inode; two sequences of the same pattern
// are refused even before their frames exist. `outputFrames` is the most
// frames a numbered output writes, or -1 when unknown (then any of its
// frames already in its folder counts).
bool checkNotTheInput(const std::string& output, const std::string& input, long outputFrames, Failure& failure);

}  // namespace vyxhost
