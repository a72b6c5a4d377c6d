/*
 * Turns an input path into a frame source: an empty path gives the built-in performer, "-" a piped
 * stream, a numbered pattern a sequence, and other paths a still or a video. A still is decoded
 * once here and handed to a source that is told how many frames to give. On failure openInput
 * returns null with a message in place, even if the opener gave none.
 */
#include <utility>

#include "vyxhost/FrameSource.h"
#include "vyxhost/media/FFmpegVideoSource.h"
#include "vyxhost/media/FrameNumberPattern.h"
#include "vyxhost/media/ImageFile.h"
#include "vyxhost/media/ImageSequenceSource.h"
#include "vyxhost/media/PngFile.h"
#include "vyxhost/media/StillImageSource.h"

namespace vyxhost {

namespace {

constexpr double kStillImageFps = 30.0;

std::unique_ptr<FrameSource> stillImage(Image picture, bool hasAlpha, const SourceOptions& options) {
  // A still on its own is one frame; --frames asks for more.
  const long frames = options.frames >= 0 ? options.frames : 1;
  return std::make_unique<StillImageSource>(std::move(picture), hasAlpha,
                                            options.fps > 0.0 ? options.fps : kStillImageFps, frames);
}

}  // namespace

std::unique_ptr<FrameSource> openFileSource(const std::string& path, const SourceOptions& options, std::string& error) {
  // "-": a stream on standard input, in any container FFmpeg reads from a
  // pipe (NUT, Matroska, MPEG-TS, ...).
  if (path == kStandardStream) {
    // "pipe:0" is FFmpeg's name for standard input.
    std::unique_ptr<FFmpegVideoSource> piped = FFmpegVideoSource::open("pipe:0", options.fps, error);
    if (!piped) error = "standard input holds no video FFmpeg can decode (pipe in a stream such as NUT or Matroska)";
    return piped;
  }
  // Comes before the readability check because "frames/%04d.png" normally names no file itself.
  if (std::optional<FrameNumberPattern> pattern = FrameNumberPattern::parse(path))
    return ImageSequenceSource::open(path, *pattern, options.fps, error);
  if (!checkReadableFile(path, error)) return nullptr;

  if (lowerCaseExtension(path) == "png") {
    Image picture;
    bool hasAlpha = false;
    if (!readPngFile(path, picture, hasAlpha, error)) return nullptr;
    return stillImage(std::move(picture), hasAlpha, options);
  }
  std::unique_ptr<FFmpegVideoSource> video = FFmpegVideoSource::open(path, options.fps, error);
  if (!video) return nullptr;
  // FFmpeg must open the file before it is known to be a still, so both kinds go through the same
  // open.
  if (!video->isStillImage()) return video;
  Image picture;
  if (!video->next(picture, error)) {
    if (error.empty()) error = "'" + path + "' holds no picture";
    return nullptr;
  }
  // The decoded picture is moved out, and the decoder is released on return.
  return stillImage(std::move(picture), video->hasAlpha(), options);
}

std::unique_ptr<FrameSource> openInput(const std::string& path, const SourceOptions& options, std::string& error) {
  if (path.empty()) {
    std::unique_ptr<FrameSource> performer = openPerformerSource(options);
    if (!performer) error = "the built-in performer cannot start";
    return performer;
  }
  std::unique_ptr<FrameSource> file = openFileSource(path, options, error);
  // Fills in a message only where the opener left none, so a more exact reason is kept.
  if (!file && error.empty()) error = "cannot open input '" + path + "'";
  return file;
}

}  // namespace vyxhost
