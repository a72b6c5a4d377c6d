#pragma once
// The tempo of an input's sound and where its bars start, for a host clock
// that follows the music (render --bpm auto).
#include <string>
#include <vector>

#include "vyxhost/media/MonoAudio.h"

namespace vyxhost {

struct TempoFound {
  bool found = false;
  double bpm = 0.0;
  double firstDownbeat = 0.0;  // seconds into the sound where bar 1 starts
  std::string whyNot;          // when not found: why, for a warning
};

// False when vyxhost was built without aubio, which the tracking needs.
bool beatTrackingAvailable();

// The tempo and the first strong beat of `audio`, at `beatsPerBar` beats a bar.
TempoFound findTempo(const MonoAudio& audio, int beatsPerBar);

// The same for the first audio stream of the file at `path`.
TempoFound findTempoOfFile(const std::string& path, int beatsPerBar);

}  // namespace vyxhost
