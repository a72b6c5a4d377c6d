#include "vyxhost/OutputPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "vyxhost/media/FrameNumberPattern.h"

namespace vyxhost {

bool hasExtension(const std::string& path, const std::string& extension) {
  if (path.size() < extension.size()) return false;
  for (std::size_t position = 0; position < extension.size(); ++position) {
    char c = path[path.size() - extension.size() + position];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != extension[position]) return false;
  }
  return true;
}

bool checkOutputFolder(const std::string& path, Failure& failure) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0)
    return failure.set(kExitRunFailed, "cannot write to folder '" + folder + "': " + std::strerror(errno));
  if (!S_ISDIR(status.st_mode))
    return failure.set(kExitRunFailed, "cannot write to folder '" + folder + "': " + std::strerror(ENOTDIR));
  if (access(folder.c_str(), W_OK) != 0)
    return failure.set(kExitRunFailed, "cannot write to folder '" + folder + "': " + std::strerror(errno));
  return true;
}

bool checkOverwrite(const std::string& path, Overwrite overwrite, long frames, Failure& failure) {
  if (overwrite == Overwrite::Replace) return true;
  const std::optional<FrameNumberPattern> pattern = FrameNumberPattern::parse(path);
  const long count = pattern ? std::max(1L, frames) : 1;
  for (long frame = 1; frame <= count; ++frame) {
    const std::string name = pattern ? pattern->pathFor(frame) : path;
    // A link is a name taken too, even one that leads nowhere.
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(name, error)))
      return failure.set(kExitRunFailed, keptOutputMessage(name, overwrite));
  }
  return true;
}

bool checkNotTheInput(const std::string& output, const std::string& input, Failure& failure) {
  if (output.empty() || input.empty()) return true;
  std::error_code error;
  const bool patterns = FrameNumberPattern::parse(output) && FrameNumberPattern::parse(input);
  const bool same =
      patterns ? std::filesystem::weakly_canonical(output, error) == std::filesystem::weakly_canonical(input, error)
               : std::filesystem::exists(output, error) && std::filesystem::equivalent(output, input, error);
  if (same) return failure.set(kExitBadArguments, "the output '" + output + "' is the input; choose another name");
  return true;
}

}  // namespace vyxhost
