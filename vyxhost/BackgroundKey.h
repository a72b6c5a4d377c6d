#pragma once
// --key background: for a clip shot from a fixed camera, what differs from
// the background learned over its opening frames is the performer. Keyed in
// vyxhost before the plug-in and handed over as alpha, like the dark key.
// Needs OpenCV's background models; a vyxhost built without them refuses the
// key and names the package to install.
#include <memory>

#include "vyxhost/Failure.h"
#include "vyxhost/FrameSource.h"

namespace vyxhost {

enum class BackgroundModel { Mog2, Knn };

struct BackgroundKeySettings {
  BackgroundModel model = BackgroundModel::Mog2;
  // Opening frames the model learns from and the render does not show;
  // -1: one second of frames at the input's rate.
  long learnFrames = -1;
  // How far a pixel may stray from the background and still be background:
  // MOG2's squared distance in standard deviations, KNN's squared distance in
  // levels; 0: the model's own default (16 for MOG2, 400 for KNN).
  double threshold = 0.0;
};

// The learning frames for an input at `fps` frames a second.
long learningFrames(const BackgroundKeySettings& settings, double fps);

// Whether this vyxhost was built with the background key.
bool backgroundKeyAvailable();

// Puts `source` behind the background key. Without OpenCV: status
// kExitBadArguments and a message naming the package to install.
bool applyBackgroundKey(const BackgroundKeySettings& settings, std::unique_ptr<FrameSource>& source, Failure& failure);

}  // namespace vyxhost
