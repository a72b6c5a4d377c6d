#pragma once
// The tempo and bar lines the host clock follows during a render: as given
// (--bpm N, --bar-offset), or found in the input's sound (--bpm auto).
#include <cstdio>
#include <string>

#include "vyxhost/HostClock.h"

namespace vyxhost {

struct TempoRequest {
  bool automatic = false;  // --bpm auto
  double bpm = 120.0;      // --bpm N, or the tempo when none is found
  double barOffset = 0.0;  // --bar-offset: seconds into the input where bar 1 starts; else bars from host time 0
  bool barOffsetGiven = false;
  int beatsPerBar = 4;
};

// Sets the clock's tempo and bar lines. `input` is the file whose sound is
// listened to (empty when there is none to read: the performer, a stream on
// standard input); `renderStart`, the seconds into the input of the first
// rendered frame, which plays at the clock's start. --bpm auto tells `notes`
// the tempo it found, or warns and keeps the default when it finds none.
void chooseTempo(const TempoRequest& request, const std::string& input, double renderStart, HostClock& clock,
                 std::FILE* notes);

}  // namespace vyxhost
