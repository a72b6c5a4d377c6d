#pragma once
#include <memory>
#include <string>

#include "vyxhost/Image.h"

namespace vyxhost {

// Where the frames of a render come from: a decoded video, a numbered image
// sequence, a single image repeated, or the built-in performer.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual double fps() const = 0;
  // Frames the source can deliver, or -1 when it does not know (or is endless).
  virtual long frameCount() const = 0;
  // Whether the source carries real alpha (else every pixel is opaque).
  virtual bool hasAlpha() const = 0;
  // Fills `frame` (premultiplied) and answers true; at the end answers false
  // with `error` empty; on a failure answers false with `error` saying why.
  virtual bool next(Image& frame, std::string& error) = 0;
  // A video at its own rate keeps its own timing, which may vary from frame
  // to frame; other sources deliver a frame every 1 / fps() seconds.
  virtual bool keepsOwnTiming() const { return false; }
  // With keepsOwnTiming(): when the frame next() delivered last is shown, in
  // seconds from the source's first frame; -1 otherwise.
  virtual double frameTime() const { return -1.0; }
};

struct SourceOptions {
  double fps = 0.0;  // 0: the source's own rate (30 for still images, sequences and the performer)
  // How many frames a single image or the performer yields; -1: its default
  // (one frame for a single image, a still needs no more). Videos and image
  // sequences deliver what they hold; the caller stops early if it wants fewer.
  long frames = -1;
  int width = 0;  // the performer's size; 0: its default (1280x720)
  int height = 0;
};

// The path that names standard input (for -i) or standard output (for -o).
constexpr const char* kStandardStream = "-";

// Opens `path`: an image sequence when it holds a printf-style frame number
// ("frames/%04d.png"; it starts at the lowest number present and ends at the
// first gap), a single still image (.png, .jpg, …), otherwise a video
// decoded with FFmpeg; "-" reads a stream from standard input. Null with `error` naming the problem when it cannot.
std::unique_ptr<FrameSource> openFileSource(const std::string& path, const SourceOptions& options, std::string& error);

// The built-in performer: a procedurally drawn figure on transparency.
std::unique_ptr<FrameSource> openPerformerSource(const SourceOptions& options);

// What a render or a bench reads: the built-in performer for an empty
// `path`, else openFileSource. Null with `error` saying why.
std::unique_ptr<FrameSource> openInput(const std::string& path, const SourceOptions& options, std::string& error);

}  // namespace vyxhost
