/*
 * Works out how many opening frames the background model learns from, and wraps a frame source in
 * the keying one. The build picks one of two versions of the other functions, so callers need no
 * conditional code of their own.
 */
#include "vyxhost/BackgroundKey.h"

#ifdef VYXHOST_BACKGROUND_KEY
#include "vyxhost/media/BackgroundKeySource.h"
#endif

#include <algorithm>
#include <cmath>

namespace vyxhost {

long learningFrames(const BackgroundKeySettings& settings, double fps) {
  // Zero is a real setting and is returned as it stands; a negative count asks for one second.
  if (settings.learnFrames >= 0) return settings.learnFrames;
  // 29.97 fps rounds to 30 frames and 0.4 fps is raised from 0 to 1; a rate of 0 or less counts as
  // 30.
  return std::max(1L, std::lround(fps > 0.0 ? fps : 30.0));
}

#ifdef VYXHOST_BACKGROUND_KEY

bool backgroundKeyAvailable() { return true; }

bool applyBackgroundKey(const BackgroundKeySettings& settings, std::unique_ptr<FrameSource>& source, Failure& failure) {
  std::string error;
  std::unique_ptr<FrameSource> keyed = BackgroundKeySource::open(std::move(source), settings, error);
  if (!keyed) return failure.set(kExitRunFailed, "--key background: " + error);
  source = std::move(keyed);
  return true;
}

#else

bool backgroundKeyAvailable() { return false; }

bool applyBackgroundKey(const BackgroundKeySettings&, std::unique_ptr<FrameSource>&, Failure& failure) {
  return failure.set(kExitBadArguments,
                     "--key background: this vyxhost was built without OpenCV's background models; install "
                     "libopencv-video-dev (Debian, Ubuntu) and build it again");
}

#endif

}  // namespace vyxhost
