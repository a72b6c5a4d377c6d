/*
 * Fills in the host clock's tempo and bar lines, letting a tempo detected in the input's sound
 * replace the requested one. clock.start must be set beforehand, because the bar start is worked
 * out from it.
 */
#include "vyxhost/TempoChoice.h"

#include "vyxhost/media/BeatTracker.h"

namespace vyxhost {

void chooseTempo(const TempoRequest& request, const std::string& input, double renderStart, HostClock& clock,
                 std::FILE* notes) {
  clock.bpm = request.bpm;
  clock.beatsPerBar = request.beatsPerBar;
  // Without a bar 1 in the input, bars count from host time 0.
  bool barKnown = request.barOffsetGiven;
  // Seconds into the input, turned into host time at the end: with the clock starting at 0, bar 1
  // at 2.5 s and a render from 1 s, barStart is 0 + 2.5 - 1 = 1.5.
  double firstDownbeat = request.barOffset;
  if (request.automatic) {
    const TempoFound found = input.empty() ? TempoFound{false, 0.0, 0.0, "the input has no sound to read"}
                                           : findTempoOfFile(input, request.beatsPerBar);
    if (found.found) {
      clock.bpm = found.bpm;
      // A given --bar-offset wins over the detected beat, while the detected tempo still applies.
      if (!request.barOffsetGiven) firstDownbeat = found.firstDownbeat;
      barKnown = true;
      std::fprintf(notes, "vyxhost: tempo %.1f BPM, bar 1 at %.3f s (--bpm N and --bar-offset SECONDS override)\n",
                   clock.bpm, firstDownbeat);
    } else {
      std::fprintf(notes,
                   "vyxhost: warning: --bpm auto found no tempo: %s; the bar phase keeps %g BPM (--bpm N sets one)\n",
                   found.whyNot.c_str(), clock.bpm);
    }
  }
  // The first rendered frame plays at the clock's start.
  if (barKnown) clock.barStart = clock.start + firstDownbeat - renderStart;
}

}  // namespace vyxhost
