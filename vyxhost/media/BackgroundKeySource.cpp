#include "vyxhost/media/BackgroundKeySource.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/background_segm.hpp>

namespace vyxhost {

namespace {

// The clean-up's sizes at 360 rows, scaled with the picture's height: the
// opening drops specks of sensor noise (a flaring pixel spreads over its
// neighbours in the demosaic, so they come 3x3), the closing fills the small holes
// where the figure matches the ground behind it, the blur feathers the edge.
constexpr double kReferenceRows = 360.0;
constexpr int kOpenSize = 5;
constexpr int kCloseSize = 7;
constexpr double kFeatherSigma = 1.0;
// Frames the model remembers. While it learns, each frame weighs as much as
// the ones before; after that it learns at 1 / kHistory a frame, which
// follows a light drifting over seconds but does not soak up a performer who
// stands still for a moment (at the fast early rates MOG2 counts a figure
// held for a third of a second as background).
constexpr int kHistory = 500;
constexpr double kKeyingLearningRate = 1.0 / kHistory;

int oddSize(double size) {
  const int rounded = std::max(1, static_cast<int>(std::lround(size)));
  return rounded | 1;
}

}  // namespace

struct BackgroundKeySource::Model {
  cv::Ptr<cv::BackgroundSubtractor> subtractor;
  cv::Mat openKernel;
  cv::Mat closeKernel;
  double featherSigma = kFeatherSigma;
  cv::Mat colour;      // the frame's straight colour, BGR as the models expect
  cv::Mat foreground;  // 255 figure, 0 background
  cv::Mat mask;

  void toStraightColour(const Image& picture) {
    colour.create(picture.height, picture.width, CV_8UC3);
    const std::uint8_t* in = picture.rgba.data();
    std::uint8_t* out = colour.ptr<std::uint8_t>();
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    for (std::size_t pixel = 0; pixel < pixels; ++pixel, in += 4, out += 3) {
      const unsigned alpha = in[3];
      for (int channel = 0; channel < 3; ++channel) {
        const unsigned value = in[2 - channel];
        out[channel] = alpha == 255 ? static_cast<std::uint8_t>(value)
                       : alpha == 0 ? 0
                                    : static_cast<std::uint8_t>(std::min(255u, (value * 255 + alpha / 2) / alpha));
      }
    }
  }

  void observe(const Image& picture, double learningRate) {
    toStraightColour(picture);
    subtractor->apply(colour, foreground, learningRate);
  }

  void keyInto(Image& picture) {
    observe(picture, kKeyingLearningRate);
    // Anything short of certain figure (MOG2 and KNN mark shadows 127) is background.
    cv::threshold(foreground, mask, 200, 255, cv::THRESH_BINARY);
    cv::morphologyEx(mask, mask, cv::MORPH_OPEN, openKernel);
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, closeKernel);
    cv::GaussianBlur(mask, mask, cv::Size(), featherSigma);
    std::uint8_t* pixel = picture.rgba.data();
    const std::uint8_t* key = mask.ptr<std::uint8_t>();
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    for (std::size_t index = 0; index < pixels; ++index, pixel += 4) {
      const unsigned weight = key[index];
      for (int channel = 0; channel < 4; ++channel)
        pixel[channel] = static_cast<std::uint8_t>((pixel[channel] * weight + 127) / 255);
    }
  }
};

std::unique_ptr<BackgroundKeySource> BackgroundKeySource::open(std::unique_ptr<FrameSource> source,
                                                               const BackgroundKeySettings& settings,
                                                               std::string& error) {
  const long learn = learningFrames(settings, source->fps());
  std::unique_ptr<BackgroundKeySource> keyed(new BackgroundKeySource(std::move(source), learn));
  auto model = std::make_unique<Model>();
  try {
    if (settings.model == BackgroundModel::Knn) {
      model->subtractor =
          cv::createBackgroundSubtractorKNN(kHistory, settings.threshold > 0.0 ? settings.threshold : 400.0, false);
    } else {
      model->subtractor =
          cv::createBackgroundSubtractorMOG2(kHistory, settings.threshold > 0.0 ? settings.threshold : 16.0, false);
    }
  } catch (const cv::Exception& exception) {
    error = exception.what();
    return nullptr;
  }
  const double scale = std::max(1, keyed->height()) / kReferenceRows;
  const int openSize = oddSize(kOpenSize * scale);
  const int closeSize = oddSize(kCloseSize * scale);
  model->openKernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(openSize, openSize));
  model->closeKernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(closeSize, closeSize));
  model->featherSigma = kFeatherSigma * std::max(1.0, scale);
  keyed->model = std::move(model);
  return keyed;
}

BackgroundKeySource::BackgroundKeySource(std::unique_ptr<FrameSource> source, long learn)
    : input(std::move(source)), learnFrames(learn) {}

BackgroundKeySource::~BackgroundKeySource() = default;

long BackgroundKeySource::frameCount() const {
  const long count = input->frameCount();
  return count < 0 ? -1 : std::max(0L, count - learnFrames);
}

bool BackgroundKeySource::learn(std::string& error) {
  Image picture;
  for (long frame = 0; frame < learnFrames; ++frame) {
    if (!input->next(picture, error)) {
      if (error.empty())
        error = "the input ends after " + std::to_string(frame) + " frames, before the " + std::to_string(learnFrames) +
                " the background key learns from (--key-learn)";
      return false;
    }
    // -1: OpenCV's own rate, the mean of the frames so far.
    model->observe(picture, -1.0);
  }
  return true;
}

bool BackgroundKeySource::next(Image& frame, std::string& error) {
  error.clear();
  try {
    if (!learned) {
      learned = true;
      if (!learn(error)) return false;
    }
    if (!input->next(frame, error)) return false;
    model->keyInto(frame);
  } catch (const cv::Exception& exception) {
    error = std::string("the background key failed: ") + exception.what();
    return false;
  }
  return true;
}

}  // namespace vyxhost
