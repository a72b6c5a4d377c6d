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
  std::error_code failure;
  for (std::filesystem::directory_iterator entry(folder->empty() ? "." : *folder, failure), end;
       !failure && entry != end; entry.increment(failure)) {
    const std::optional<long> number = pattern.numberOf(*folder + entry->path().filename().string());
    if (number && (lowest < 0 || *number < lowest) && fileExists(pattern.pathFor(*number))) lowest = *number;
  }
  return lowest;
}

}  // namespace

std::unique_ptr<ImageSequenceSource> ImageSequenceSource::open(const std::string& path,
                                                               const FrameNumberPattern& pattern, double fps,
                                                               std::string& error) {
  std::unique_ptr<ImageSequenceSource> source(new ImageSequenceSource(pattern));
  source->firstNumber_ = lowestFrameNumber(pattern);
  if (source->firstNumber_ < 0) {
    error = "cannot open input '" + path + "': no numbered image matches it";
    return nullptr;
  }
  while (fileExists(pattern.pathFor(source->firstNumber_ + source->count_))) ++source->count_;
  if (!readImageFile(pattern.pathFor(source->firstNumber_), source->first_, source->hasAlpha_, error)) return nullptr;
  source->fps_ = fps > 0.0 ? fps : 30.0;
  return source;
}

bool ImageSequenceSource::next(Image& frame, std::string& error) {
  error.clear();
  if (delivered_ >= count_) return false;
  const long number = firstNumber_ + delivered_;
  if (delivered_ == 0) {
    frame = first_;
  } else {
    bool frameHasAlpha = false;
    if (!readImageFile(pattern_.pathFor(number), frame, frameHasAlpha, error)) return false;
    if (frame.width != first_.width || frame.height != first_.height) {
      error = "'" + pattern_.pathFor(number) + "' is " + std::to_string(frame.width) + "x" +
              std::to_string(frame.height) + ", but the sequence started at " + std::to_string(first_.width) + "x" +
              std::to_string(first_.height);
      return false;
    }
  }
  ++delivered_;
  return true;
}

}  // namespace vyxhost
