#include "vyxhost/FrameSink.h"
#include "vyxhost/media/FrameNumberPattern.h"
#include "vyxhost/media/PngSinks.h"
#include "vyxhost/media/VideoEncoding.h"

namespace vyxhost {

std::unique_ptr<FrameSink> openFileSink(const std::string& path, const SinkOptions& options, std::string& error) {
  if (std::optional<FrameNumberPattern> pattern = FrameNumberPattern::parse(path)) {
    if (pattern->extension() != "png") {
      error = "cannot write '" + path + "': numbered frames are written as .png only";
      return nullptr;
    }
    return openPngSequenceSink(path, *pattern, options, error);
  }
  const std::string extension = lowerCaseExtension(path);
  if (extension == "mp4") return openVideoSink(path, h264Mp4Encoding(), options, error);
  if (extension == "mov") return openVideoSink(path, prores4444MovEncoding(), options, error);
  if (extension == "png") return openSinglePngSink(path, options, error);
  error =
      "cannot write '" + path + "': the extension must be .mp4, .mov or .png (or a numbered .png like out/%04d.png)";
  return nullptr;
}

}  // namespace vyxhost
