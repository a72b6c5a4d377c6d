#pragma once
#include <string>

#include "vyxhost/Failure.h"

namespace vyxhost {

// Whether `path` ends in `extension` (".png"), ignoring letter case.
bool hasExtension(const std::string& path, const std::string& extension);
// Fails (kExitRunFailed) unless the folder that will hold `path` exists and
// can be written, so a render stops before it starts rather than at its end.
bool checkOutputFolder(const std::string& path, Failure& failure);

// What to do with an output that exists already: refuse unless told (-y),
// or refuse whatever else is said (-n), as ffmpeg does without a terminal.
enum class Overwrite { RefuseUnlessAsked, Replace, Never };

// Fails (kExitRunFailed) when `path` exists, or for a numbered sequence
// ("out/%04d.png") its first frame, unless `overwrite` is Replace.
bool checkOverwrite(const std::string& path, Overwrite overwrite, Failure& failure);

// Fails (kExitBadArguments) when `output` names the file (or the numbered
// sequence) that `input` reads: the render would destroy its own input.
bool checkNotTheInput(const std::string& output, const std::string& input, Failure& failure);

}  // namespace vyxhost
