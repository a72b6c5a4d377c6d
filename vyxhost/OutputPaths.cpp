/*
 * Checks an output path against the file system before a render writes to it: the folder must take
 * files, an existing output must not be replaced unasked, and the output must not be a file the
 * input is read from. Each check returns true to go on or fills the failure with a status and
 * message. A path may stand for a numbered sequence, which FrameNumberPattern recognises and
 * expands into frame names.
 */
#include "vyxhost/OutputPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "vyxhost/FrameSource.h"
#include "vyxhost/media/FrameNumberPattern.h"
#include "vyxhost/media/ImageSequenceSource.h"

namespace vyxhost {

namespace {

using FileIdentity = std::pair<dev_t, ino_t>;

// Links followed, as the input is read through them.
std::optional<FileIdentity> identityOf(const std::string& path) {
  struct stat status {};
  // Any failure of stat gives no identity, so an output frame that does not exist yet matches no
  // input file.
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

bool isOneOf(const std::string& path, const std::set<FileIdentity>& files) {
  const std::optional<FileIdentity> identity = identityOf(path);
  return identity && files.count(*identity) > 0;
}

// The files a render of `input` reads: a sequence's frames, or the one file.
std::set<FileIdentity> filesRead(const std::string& input) {
  const std::optional<FrameNumberPattern> pattern = FrameNumberPattern::parse(input);
  std::set<FileIdentity> files;
  for (const std::string& path : pattern ? sequenceFramePaths(*pattern) : std::vector<std::string>{input})
    if (const std::optional<FileIdentity> identity = identityOf(path)) files.insert(*identity);
  return files;
}

// Whether any of the first `frames` frames of `output` (numbered from 1) is
// one of `files`; with `frames` unknown (-1), any numbered file in its folder.
bool writesAnyOf(const FrameNumberPattern& output, long frames, const std::set<FileIdentity>& files) {
  // With no input file found there is nothing to overwrite, and the frames or folder need not be
  // walked.
  if (files.empty()) return false;
  if (frames >= 0) {
    for (long frame = 1; frame <= frames; ++frame)
      if (isOneOf(output.pathFor(frame), files)) return true;
    return false;
  }
  // A number in a folder's name cannot be listed; the pattern check covers its common case.
  const std::optional<std::string> folder = output.folder();
  if (!folder) return false;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder->empty() ? "." : *folder, error), end; !error && entry != end;
       entry.increment(error)) {
    // The folder text goes in front with no separator added, so it has to bring its own slash; it
    // is empty for the current folder, which is listed as ".".
    const std::string path = *folder + entry->path().filename().string();
    const std::optional<long> number = output.numberOf(path);
    // Output frames count from 1, so an input file numbered 0 is not one the render writes over.
    if (number && *number >= 1 && isOneOf(path, files)) return true;
  }
  return false;
}

}  // namespace

// The extension must be given in lower case, since only the path's letters are folded: "A.PNG"
// ends in ".png", but no path ends in ".PNG".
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
  // "a.png" gives ".", "/a.png" gives "/" and "out/a.png" gives "out".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0)
    return failure.set(kExitRunFailed, "cannot write to folder '" + folder + "': " + std::strerror(errno));
  // stat has succeeded here, so errno says nothing useful and the reason is given as ENOTDIR
  // directly.
  if (!S_ISDIR(status.st_mode))
    return failure.set(kExitRunFailed, "cannot write to folder '" + folder + "': " + std::strerror(ENOTDIR));
  if (access(folder.c_str(), W_OK) != 0)
    return failure.set(kExitRunFailed, "cannot write to folder '" + folder + "': " + std::strerror(errno));
  return true;
}

bool checkOverwrite(const std::string& path, Overwrite overwrite, long frames, Failure& failure) {
  if (overwrite == Overwrite::Replace) return true;
  const std::optional<FrameNumberPattern> pattern = FrameNumberPattern::parse(path);
  // A count of -1 or 0 still tests frame 1, and a path without a frame number is tested once
  // whatever the count.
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

bool checkNotTheInput(const std::string& output, const std::string& input, long outputFrames, Failure& failure) {
  if (output.empty() || input.empty() || input == kStandardStream) return true;
  const std::optional<FrameNumberPattern> outputPattern = FrameNumberPattern::parse(output);
  std::error_code error;
  // weakly_canonical accepts a path whose last part does not exist, as a pattern's name usually
  // does not. Where the folder "in" exists, "./in/%d.png" and "in/%d.png" come out equal.
  const bool samePattern =
      outputPattern && FrameNumberPattern::parse(input) &&
      std::filesystem::weakly_canonical(output, error) == std::filesystem::weakly_canonical(input, error);
  const std::set<FileIdentity> read = filesRead(input);
  const bool overlaps = outputPattern ? writesAnyOf(*outputPattern, outputFrames, read) : isOneOf(output, read);
  if (samePattern || overlaps)
    return failure.set(kExitBadArguments, "the output '" + output + "' is the input; choose another name");
  return true;
}

}  // namespace vyxhost
