#pragma once
#include <memory>
#include <string>

#include "vyxhost/FrameSource.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace vyxhost {

// Frames of anything libavformat/libavcodec decode, turned into premultiplied
// RGBA8 at the size of the first frame. The alpha channel is kept whenever
// the stream has one: ProRes 4444, PNG or QTRLE in MOV, VP9 with alpha in
// WebM (through libvpx, the only VP9 decoder that reads the alpha layer).
class FFmpegVideoSource final : public FrameSource {
 public:
  // `path` must be a readable file; anything FFmpeg cannot make video of
  // answers null with `error` naming the file. `fps` > 0 overrides the
  // stream's own rate.
  static std::unique_ptr<FFmpegVideoSource> open(const std::string& path, double fps, std::string& error);
  ~FFmpegVideoSource() override;

  int width() const override { return frameWidth; }
  int height() const override { return frameHeight; }
  double fps() const override { return framesPerSecond; }
  long frameCount() const override { return knownFrameCount; }
  bool hasAlpha() const override { return alphaChannel; }
  bool next(Image& frame, std::string& error) override;
  bool keepsOwnTiming() const override { return ownTiming; }
  double frameTime() const override { return ownTiming ? lastFrameTime : -1.0; }

  // Whether FFmpeg reads the file as a single picture (JPEG, BMP, TIFF, WebP, …)
  // rather than as a video.
  bool isStillImage() const { return stillImage; }

 private:
  FFmpegVideoSource() = default;
  bool convert(const AVFrame& decoded, Image& frame, std::string& error);
  void noteFrameTime(const AVFrame& decoded);

  std::string filePath;
  AVFormatContext* format = nullptr;
  AVCodecContext* decoder = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* decodedFrame = nullptr;
  SwsContext* scaler = nullptr;
  int streamIndex = -1;
  int frameWidth = 0;
  int frameHeight = 0;
  double framesPerSecond = 30.0;
  long knownFrameCount = -1;
  long framesDelivered = 0;
  // Frames are timed by their timestamps unless a rate was forced (--fps).
  bool ownTiming = false;
  long long firstTimestamp = 0;
  bool firstTimestampKnown = false;
  double lastFrameTime = -1.0;
  bool alphaChannel = false;
  bool stillImage = false;
  bool draining = false;
  bool finished = false;
};

}  // namespace vyxhost
