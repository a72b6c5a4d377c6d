/*
 * Expands the name of a look into an ordered list of paths and picks the first that is a regular
 * file. Both functions share that list, so an error message can name exactly what was tried.
 */
#include "vyxhost/PresetLookup.h"

#include <filesystem>

#ifndef VYXHOST_INSTALLED_LOOKS_DIR
#error "VYXHOST_INSTALLED_LOOKS_DIR comes from cmake/Install.cmake"
#endif

namespace vyxhost {

std::vector<std::string> presetCandidates(const std::string& given, const std::string& executableFolder) {
  std::vector<std::string> candidates = {given};
  if (given.empty() || given.find('/') != std::string::npos) return candidates;
  // "neon" becomes "neon.json" while "neon.json" stays as it is; a bare ".json" counts as a name
  // and gets the ending added.
  const std::filesystem::path name = given.size() > 5 && given.compare(given.size() - 5, 5, ".json") == 0
                                         ? std::filesystem::path(given)
                                         : std::filesystem::path(given + ".json");
  std::vector<std::filesystem::path> folders = {"looks"};
  if (!executableFolder.empty()) {
    const std::filesystem::path installed(VYXHOST_INSTALLED_LOOKS_DIR);
    folders.push_back(installed.is_absolute() ? installed : std::filesystem::path(executableFolder) / installed);
    // A build folder inside the source tree.
    folders.push_back(std::filesystem::path(executableFolder) / ".." / "looks");
  }
  for (const std::filesystem::path& folder : folders)
    candidates.push_back((folder / name).lexically_normal().string());
  return candidates;
}

std::string findPreset(const std::string& given, const std::string& executableFolder) {
  for (const std::string& candidate : presetCandidates(given, executableFolder)) {
    std::error_code error;
    // A folder called "neon" is passed over, and a path that cannot be examined counts as no match
    // instead of throwing.
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return {};
}

}  // namespace vyxhost
