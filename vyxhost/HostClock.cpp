#include "vyxhost/HostClock.h"

#include <cmath>

namespace vyxhost {

double HostClock::barPhaseAt(double seconds) const {
  const double bars = (seconds - barStart) * bpm / 60.0 / beatsPerBar;
  const double phase = bars - std::floor(bars);
  // A phase that rounds up to 1 in single precision belongs to the next bar.
  return static_cast<float>(phase) >= 1.0f ? 0.0 : phase;
}

BeatRecord HostClock::beatAt(double seconds) const {
  return BeatRecord{static_cast<float>(bpm), static_cast<float>(barPhaseAt(seconds))};
}

}  // namespace vyxhost
