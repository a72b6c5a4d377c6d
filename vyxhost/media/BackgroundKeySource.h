#pragma once
#include <memory>
#include <string>

#include "vyxhost/BackgroundKey.h"
#include "vyxhost/FrameSource.h"

namespace vyxhost {

// Another source's frames keyed against a learned background: its opening
// frames train a background model (OpenCV's MOG2 or KNN) and are passed
// over; on every later frame what differs from the model, opened and closed
// to drop sensor noise and fill small holes and then feathered, is
// multiplied into the frame's alpha. The model keeps learning slowly, so a
// light that drifts stays background.
class BackgroundKeySource final : public FrameSource {
 public:
  // Null with `error` saying why when the model cannot be made.
  static std::unique_ptr<BackgroundKeySource> open(std::unique_ptr<FrameSource> source,
                                                   const BackgroundKeySettings& settings, std::string& error);
  ~BackgroundKeySource() override;

  int width() const override { return input->width(); }
  int height() const override { return input->height(); }
  double fps() const override { return input->fps(); }
  long frameCount() const override;
  bool hasAlpha() const override { return true; }
  bool next(Image& frame, std::string& error) override;
  bool keepsOwnTiming() const override { return input->keepsOwnTiming(); }
  double frameTime() const override { return input->frameTime(); }

 private:
  struct Model;

  BackgroundKeySource(std::unique_ptr<FrameSource> source, long learn);
  bool learn(std::string& error);

  std::unique_ptr<FrameSource> input;
  std::unique_ptr<Model> model;
  long learnFrames = 0;
  bool learned = false;
};

}  // namespace vyxhost
