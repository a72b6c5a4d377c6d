#pragma once
// Where --preset finds a look given by name ("neon") rather than as a file:
// the current folder's looks/, the looks an install put beside vyxhost, and
// the source tree's looks/ beside a build folder.
#include <string>
#include <vector>

namespace vyxhost {

// The files tried for `given`, in order: `given` itself, then, for a bare
// name (no slash), NAME.json in each looks folder. `executableFolder` ends
// with a slash or is empty.
std::vector<std::string> presetCandidates(const std::string& given, const std::string& executableFolder);

// The first candidate that is a regular file, or empty when none is.
std::string findPreset(const std::string& given, const std::string& executableFolder);

}  // namespace vyxhost
