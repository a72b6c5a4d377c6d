#pragma once
#include <memory>
#include <string>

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

  int width() const override { return first_.width; }
  int height() const override { return first_.height; }
  double fps() const override { return fps_; }
  long frameCount() const override { return count_; }
  bool hasAlpha() const override { return hasAlpha_; }
  bool next(Image& frame, std::string& error) override;

  long firstNumber() const { return firstNumber_; }

 private:
  ImageSequenceSource(const FrameNumberPattern& pattern) : pattern_(pattern) {}

  FrameNumberPattern pattern_;
  Image first_;  // read at open for the size; handed out as the first frame
  long firstNumber_ = 0;
  long count_ = 0;
  long delivered_ = 0;
  double fps_ = 30.0;
  bool hasAlpha_ = false;
};

}  // namespace vyxhost
