#pragma once
#include <memory>
#include <string>
#include <vector>

#include "vyxhost/FrameSource.h"
#include "vyxhost/media/FrameNumberPattern.h"

namespace vyxhost {

// Numbered pictures ("frames/%04d.png"), from the lowest number present on
// through every following number that exists; the first gap ends the
// sequence. All pictures must have the size of the first one.
class ImageSequenceSource final : public FrameSource {
 public:
  // `fps` <= 0 means 30.
  static std::unique_ptr<ImageSequenceSource> open(const std::string& path, const FrameNumberPattern& pattern,
                                                   double fps, std::string& error);

  int width() const override { return first.width; }
  int height() const override { return first.height; }
  double fps() const override { return framesPerSecond; }
  long frameCount() const override { return count; }
  bool hasAlpha() const override { return alphaChannel; }
  bool next(Image& frame, std::string& error) override;

  long firstNumber() const { return firstFrameNumber; }

 private:
  ImageSequenceSource(const FrameNumberPattern& pattern) : numberPattern(pattern) {}

  FrameNumberPattern numberPattern;
  Image first;  // read at open for the size; handed out as the first frame
  long firstFrameNumber = 0;
  long count = 0;
  long delivered = 0;
  double framesPerSecond = 30.0;
  bool alphaChannel = false;
};

// The files a sequence reads, in order: from the lowest number present
// through the first gap; empty when none matches.
std::vector<std::string> sequenceFramePaths(const FrameNumberPattern& pattern);

}  // namespace vyxhost
