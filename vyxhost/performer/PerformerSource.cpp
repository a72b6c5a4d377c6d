#include <cmath>

#include "vyxhost/FrameSource.h"
#include "vyxhost/performer/Performer.h"

namespace vyxhost {
namespace {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
constexpr double kDefaultFps = 30.0;
// Beyond this a frame would be gigabytes; refuse rather than fail to allocate.
constexpr int kLargestSide = 16384;

class PerformerSource : public FrameSource {
 public:
  explicit PerformerSource(const SourceOptions& options)
      : width_(options.width > 0 ? options.width : kDefaultWidth),
        height_(options.height > 0 ? options.height : kDefaultHeight),
        fps_(std::isfinite(options.fps) && options.fps > 0.0 ? options.fps : kDefaultFps),
        frameCount_(options.frames >= 0 ? options.frames : -1) {}

  int width() const override { return width_; }
  int height() const override { return height_; }
  double fps() const override { return fps_; }
  long frameCount() const override { return frameCount_; }
  bool hasAlpha() const override { return true; }

  bool next(Image& frame, std::string& error) override {
    error.clear();
    if (frameCount_ >= 0 && index_ >= frameCount_) return false;
    if (width_ > kLargestSide || height_ > kLargestSide) {
      error = "performer size " + std::to_string(width_) + "x" + std::to_string(height_) +
              " is larger than " + std::to_string(kLargestSide) + " on a side";
      return false;
    }
    // Time from the frame number alone, so frame n is the same picture
    // however the frames before it were fetched.
    performer::drawPerformer(static_cast<double>(index_) / fps_, width_, height_, frame);
    ++index_;
    return true;
  }

 private:
  int width_;
  int height_;
  double fps_;
  long frameCount_;
  long index_ = 0;
};

}  // namespace

std::unique_ptr<FrameSource> openPerformerSource(const SourceOptions& options) {
  return std::make_unique<PerformerSource>(options);
}

}  // namespace vyxhost
