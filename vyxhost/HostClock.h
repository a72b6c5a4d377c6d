#pragma once
#include "host/HostRecords.h"

namespace vyxhost {

// The clock a host sends with every frame: host time from a start time at a
// fixed frame rate, and the bar phase of a tempo, bars starting at barStart.
struct HostClock {
  double start = 0.0;  // seconds
  double fps = 30.0;
  double bpm = 120.0;
  double barStart = 0.0;  // host time at which a bar starts (any bar: the phase repeats)
  int beatsPerBar = 4;

  double timeOfFrame(long frame) const { return start + static_cast<double>(frame) / fps; }
  // 0 at the start of each bar, rising to just below 1 at its end.
  double barPhaseAt(double seconds) const;
  BeatRecord beatAt(double seconds) const;
};

}  // namespace vyxhost
