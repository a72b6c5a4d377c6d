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
      : frameWidth(options.width > 0 ? options.width : kDefaultWidth),
        frameHeight(options.height > 0 ? options.height : kDefaultHeight),
        framesPerSecond(std::isfinite(options.fps) && options.fps > 0.0 ? options.fps : kDefaultFps),
        frameLimit(options.frames >= 0 ? options.frames : -1) {}

  int width() const override { return frameWidth; }
  int height() const override { return frameHeight; }
  double fps() const override { return framesPerSecond; }
  long frameCount() const override { return frameLimit; }
  bool hasAlpha() const override { return true; }

  bool next(Image& frame, std::string& error) override {
    error.clear();
    if (frameLimit >= 0 && index >= frameLimit) return false;
    if (frameWidth > kLargestSide || frameHeight > kLargestSide) {
      error = "performer size " + std::to_string(frameWidth) + "x" + std::to_string(frameHeight) + " is larger than " +
              std::to_string(kLargestSide) + " on a side";
      return false;
    }
    // Time from the frame number alone, so frame n is the same picture
    // however the frames before it were fetched.
    performer::drawPerformer(static_cast<double>(index) / framesPerSecond, frameWidth, frameHeight, frame);
    ++index;
    return true;
  }

 private:
  int frameWidth;
  int frameHeight;
  double framesPerSecond;
  long frameLimit;
  long index = 0;
};

}  // namespace

std::unique_ptr<FrameSource> openPerformerSource(const SourceOptions& options) {
  return std::make_unique<PerformerSource>(options);
}

}  // namespace vyxhost
