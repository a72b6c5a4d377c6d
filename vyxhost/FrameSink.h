#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "vyxhost/Image.h"
#include "vyxhost/Overwrite.h"

namespace vyxhost {

// Where rendered frames go. Output is written beside the target under a
// temporary name and renamed into place by finish(), so a failed or
// interrupted render never leaves a half-written file under the target name.
class FrameSink {
 public:
  virtual ~FrameSink() = default;  // without finish(): removes the temporary output
  virtual bool write(const Image& premultiplied, std::string& error) = 0;
  // The same, shown `seconds` after the first frame, for an input whose frames
  // come at varying intervals; formats without timing ignore the time.
  virtual bool writeAt(const Image& premultiplied, double seconds, std::string& error) {
    (void)seconds;
    return write(premultiplied, error);
  }
  virtual bool finish(std::string& error) = 0;
  // How the file's frame size differs from the rendered size, in a few words
  // ("padded to 96x54: yuv420p needs even sides"); empty when it does not.
  virtual std::string sizeNote() const { return {}; }
  // Why the input's sound was not copied, when it has sound the output cannot
  // hold; empty otherwise.
  virtual std::string soundNote() const { return {}; }
};

struct SinkOptions {
  int width = 0;
  int height = 0;
  double fps = 30.0;
  // Formats without alpha (.mp4) show the picture composited over this colour.
  std::array<std::uint8_t, 3> background = {0, 0, 0};
  // A codec other than the file type's default ("hevc" for .mp4), by the name
  // --codec takes; empty for the default.
  std::string codec;
  // The encoder's constant rate factor (lower is better); -1 for its default.
  int crf = -1;
  // A file whose sound a video output copies, from `audioStart` seconds into
  // it; empty for none.
  std::string audioFrom;
  double audioStart = 0.0;
  // Frames carry their own times (writeAt), at `fps` on average.
  bool variableTiming = false;
  // Whether a file already under an output name gives way. Unless Replace,
  // each name is taken only if free when the output is finished, so a file
  // that appears during the render is kept as well.
  Overwrite overwrite = Overwrite::Replace;
};

// Chooses the format by the path: ".mp4" (H.264, yuv420p), ".mov" (ProRes
// 4444 with alpha), ".mkv" (H.264), ".webm" (VP9 with alpha), ".gif", a
// numbered ".png" sequence ("out/%04d.png") or a single ".png" or ".jpg"
// (the last frame); options.codec picks another codec of the file type. Numbered frames start at 1, as FFmpeg numbers
// them; .mp4 needs an even size, so an odd width or height gains one
// repeated column or row. The folder must exist and take files: that is
// checked here, before any frame is rendered. Null with `error` naming the
// problem when it cannot.
std::unique_ptr<FrameSink> openFileSink(const std::string& path, const SinkOptions& options, std::string& error);

// Writes one picture as a straight-alpha PNG, through a temporary file renamed
// into place (used for the single-frame output and the contact sheet); a file
// already at `path` is kept unless `overwrite` is Replace.
bool writePngFile(const std::string& path, const Image& premultiplied, std::string& error,
                  Overwrite overwrite = Overwrite::Replace);

}  // namespace vyxhost
