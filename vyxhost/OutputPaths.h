#pragma once
#include <string>

#include "vyxhost/Failure.h"

namespace vyxhost {

// Whether `path` ends in `extension` (".png"), ignoring letter case.
bool hasExtension(const std::string& path, const std::string& extension);
// Fails (kExitRunFailed) unless the folder that will hold `path` exists and
// can be written, so a render stops before it starts rather than at its end.
bool checkOutputFolder(const std::string& path, Failure& failure);

}  // namespace vyxhost
