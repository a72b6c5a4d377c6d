#pragma once
#include <utility>

#include "vyxhost/FrameSource.h"

namespace vyxhost {

// One decoded picture delivered `frames` times.
class StillImageSource final : public FrameSource {
 public:
  StillImageSource(Image picture, bool hasAlpha, double fps, long frames)
      : picture_(std::move(picture)), hasAlpha_(hasAlpha), fps_(fps), frames_(frames) {}

  int width() const override { return picture_.width; }
  int height() const override { return picture_.height; }
  double fps() const override { return fps_; }
  long frameCount() const override { return frames_; }
  bool hasAlpha() const override { return hasAlpha_; }
  bool next(Image& frame, std::string& error) override;

 private:
  Image picture_;
  bool hasAlpha_;
  double fps_;
  long frames_;
  long delivered_ = 0;
};

}  // namespace vyxhost
