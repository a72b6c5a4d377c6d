/*
 * Finds the first numbered file of a pattern, counts the files that follow it without a gap, and
 * reads them one by one as frames. Opening fixes the start, the count, the size and the alpha
 * flag; the first picture is decoded then and kept. Files are looked up again when their turn
 * comes, so one removed after opening is reported as a read error by next.
 */
#include "vyxhost/media/ImageSequenceSource.h"

#include <sys/stat.h>

#include <filesystem>
#include <utility>

#include "vyxhost/media/ImageFile.h"

namespace vyxhost {

namespace {

bool fileExists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// The lowest number whose file exists. Numbers are taken from the names in
// the folder, so sequences starting at 0, 1 or 1001 are all found; a number
// inside a folder name is looked for among the first few only.
long lowestFrameNumber(const FrameNumberPattern& pattern) {
  const std::optional<std::string> folder = pattern.folder();
  if (!folder) {
    for (long number = 0; number < 10; ++number)
      if (fileExists(pattern.pathFor(number))) return number;
    return -1;
  }
  long lowest = -1;
  // With an error code, a folder that cannot be listed ends the loop and gives -1 instead of
  // throwing.
  std::error_code failure;
  for (std::filesystem::directory_iterator entry(folder->empty() ? "." : *folder, failure), end;
       !failure && entry != end; entry.increment(failure)) {
    // Directory entries give bare names, while numberOf compares whole paths, so the folder is put
    // back in front.
    const std::optional<long> number = pattern.numberOf(*folder + entry->path().filename().string());
    // The entries come in no set order, hence the running minimum; fileExists keeps out folders
    // that are named like frames.
    if (number && (lowest < 0 || *number < lowest) && fileExists(pattern.pathFor(*number))) lowest = *number;
  }
  return lowest;
}

// How many files follow on from `first` without a gap.
long framesFrom(const FrameNumberPattern& pattern, long first) {
  // With files 1, 2, 3 and 5 and first = 1, this stops at 4 and returns 3.
  long count = 0;
  while (fileExists(pattern.pathFor(first + count))) ++count;
  return count;
}

}  // namespace

std::vector<std::string> sequenceFramePaths(const FrameNumberPattern& pattern) {
  std::vector<std::string> paths;
  const long first = lowestFrameNumber(pattern);
  if (first < 0) return paths;
  const long count = framesFrom(pattern, first);
  for (long number = first; number < first + count; ++number) paths.push_back(pattern.pathFor(number));
  return paths;
}

std::unique_ptr<ImageSequenceSource> ImageSequenceSource::open(const std::string& path,
                                                               const FrameNumberPattern& pattern, double fps,
                                                               std::string& error) {
  std::unique_ptr<ImageSequenceSource> source(new ImageSequenceSource(pattern));
  source->firstFrameNumber = lowestFrameNumber(pattern);
  if (source->firstFrameNumber < 0) {
    error = "cannot open input '" + path + "': no numbered image matches it";
    return nullptr;
  }
  source->count = framesFrom(pattern, source->firstFrameNumber);
  // The alpha flag of this picture stands for the whole sequence; next ignores the flags of later
  // ones.
  if (!readImageFile(pattern.pathFor(source->firstFrameNumber), source->first, source->alphaChannel, error))
    return nullptr;
  source->framesPerSecond = fps > 0.0 ? fps : 30.0;
  return source;
}

bool ImageSequenceSource::next(Image& frame, std::string& error) {
  // Cleared so that false with an empty error means the end, and false with a text means a
  // failure.
  error.clear();
  if (delivered >= count) return false;
  const long number = firstFrameNumber + delivered;
  if (delivered == 0) {
    // A copy, because width(), height() and the size check below keep reading first.
    frame = first;
  } else {
    bool frameHasAlpha = false;
    if (!readImageFile(numberPattern.pathFor(number), frame, frameHasAlpha, error)) return false;
    if (frame.width != first.width || frame.height != first.height) {
      error = "'" + numberPattern.pathFor(number) + "' is " + std::to_string(frame.width) + "x" +
              std::to_string(frame.height) + ", but the sequence started at " + std::to_string(first.width) + "x" +
              std::to_string(first.height);
      return false;
    }
  }
  // Counted on success only, so a call after a failure tries the same number again.
  ++delivered;
  return true;
}

}  // namespace vyxhost
