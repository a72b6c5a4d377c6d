/*
 * Checks that a path can be read, then decodes a single picture, choosing the decoder by
 * extension. The check comes first so that its message carries the system's reason.
 */
#include "vyxhost/media/ImageFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vyxhost/media/FFmpegVideoSource.h"
#include "vyxhost/media/FrameNumberPattern.h"
#include "vyxhost/media/PngFile.h"

namespace vyxhost {

bool checkReadableFile(const std::string& path, std::string& error) {
  struct stat status {};
  // access runs only if stat succeeded, so errno belongs to whichever call failed.
  if (::stat(path.c_str(), &status) != 0 || ::access(path.c_str(), R_OK) != 0) {
    error = "cannot open input '" + path + "': " + std::strerror(errno);
    return false;
  }
  if (S_ISDIR(status.st_mode)) {
    // stat succeeded here and left no errno to report, so the reason is given directly.
    error = "cannot open input '" + path + "': " + std::strerror(EISDIR);
    return false;
  }
  return true;
}

bool readImageFile(const std::string& path, Image& premultiplied, bool& hasAlpha, std::string& error) {
  if (!checkReadableFile(path, error)) return false;
  if (lowerCaseExtension(path) == "png") return readPngFile(path, premultiplied, hasAlpha, error);
  std::unique_ptr<FFmpegVideoSource> decoder = FFmpegVideoSource::open(path, 0.0, error);
  if (!decoder) return false;
  if (!decoder->next(premultiplied, error)) {
    // An empty error means the decoder ended without a failure, so a message is supplied here.
    if (error.empty()) error = "'" + path + "' holds no picture";
    return false;
  }
  hasAlpha = decoder->hasAlpha();
  return true;
}

}  // namespace vyxhost
