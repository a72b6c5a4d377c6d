/*
 * Repeats one decoded picture: next() copies it out and counts until the total is reached, then
 * returns false with an empty error.
 */
#pragma once
#include <utility>

#include "vyxhost/FrameSource.h"

namespace vyxhost {

// One decoded picture delivered `frames` times.
class StillImageSource final : public FrameSource {
 public:
  StillImageSource(Image decoded, bool hasAlpha, double fps, long frames)
      : picture(std::move(decoded)), alphaChannel(hasAlpha), framesPerSecond(fps), totalFrames(frames) {}

  int width() const override { return picture.width; }
  int height() const override { return picture.height; }
  double fps() const override { return framesPerSecond; }
  long frameCount() const override { return totalFrames; }
  bool hasAlpha() const override { return alphaChannel; }
  bool next(Image& frame, std::string& error) override;

 private:
  Image picture;
  bool alphaChannel;
  double framesPerSecond;
  long totalFrames;
  // Never reset, so a source plays through once; a total of zero or less delivers no frame.
  long delivered = 0;
};

}  // namespace vyxhost
