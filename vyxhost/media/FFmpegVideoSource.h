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

  int width() const override { return width_; }
  int height() const override { return height_; }
  double fps() const override { return fps_; }
  long frameCount() const override { return frameCount_; }
  bool hasAlpha() const override { return hasAlpha_; }
  bool next(Image& frame, std::string& error) override;

  // Whether FFmpeg reads the file as a single picture (JPEG, BMP, TIFF, WebP, …)
  // rather than as a video.
  bool isStillImage() const { return stillImage_; }

 private:
  FFmpegVideoSource() = default;
  bool convert(const AVFrame& decoded, Image& frame, std::string& error);

  std::string path_;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* decoder_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* decoded_ = nullptr;
  SwsContext* scaler_ = nullptr;
  int streamIndex_ = -1;
  int width_ = 0;
  int height_ = 0;
  double fps_ = 30.0;
  long frameCount_ = -1;
  long framesDelivered_ = 0;
  bool hasAlpha_ = false;
  bool stillImage_ = false;
  bool draining_ = false;
  bool finished_ = false;
};

}  // namespace vyxhost
