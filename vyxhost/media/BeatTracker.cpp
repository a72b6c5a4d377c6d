#include "vyxhost/media/BeatTracker.h"

#include <algorithm>
#include <cmath>

#ifdef VYXHOST_HAVE_AUBIO
#include <aubio/aubio.h>
#endif

namespace vyxhost {

namespace {

constexpr int kTrackerRate = 44100;
constexpr int kTrackerWindow = 1024;
constexpr int kTrackerHop = 512;
constexpr double kPi = 3.14159265358979323846;
// Fewer onsets than this say too little about a tempo.
constexpr std::size_t kFewestOnsets = 8;
constexpr double kSlowestBpm = 60.0;
constexpr double kFastestBpm = 180.0;
constexpr double kBpmStep = 0.01;
// Onsets that line up worse than this on their best grid are no steady pulse.
constexpr double kLeastCoherence = 0.5;
constexpr double kNearlyBest = 0.9;
// A bar's first beat stands out when it is this much louder than the others.
constexpr double kClearlyLouder = 1.15;

TempoFound notFound(std::string why) {
  TempoFound result;
  result.whyNot = std::move(why);
  return result;
}

// The loudest sample near `seconds`, where a beat's attack is.
float peakNear(const MonoAudio& audio, double seconds, double reach) {
  const auto size = static_cast<long>(audio.samples.size());
  const long from = std::clamp(std::lround((seconds - reach) * audio.rate), 0L, size);
  const long to = std::clamp(std::lround((seconds + reach) * audio.rate), 0L, size);
  float peak = 0.0f;
  for (long i = from; i < to; ++i) peak = std::max(peak, std::abs(audio.samples[static_cast<std::size_t>(i)]));
  return peak;
}

struct Onset {
  double seconds;
  double weight;  // how loud its attack is
};

// Where hits start, by aubio's onset detector on the sound's energy, which
// hears a low drum as well as a click. aubio's own beat tracker skips beats
// of sparse clicks and can lock onto a wrong tempo; the onsets with their
// loudness pin the grid down better. Empty without aubio.
std::vector<Onset> findOnsets(const MonoAudio& audio) {
  std::vector<Onset> onsets;
#ifdef VYXHOST_HAVE_AUBIO
  aubio_onset_t* detector = new_aubio_onset("energy", kTrackerWindow, kTrackerHop, static_cast<uint_t>(audio.rate));
  fvec_t* hop = new_fvec(kTrackerHop);
  fvec_t* onset = new_fvec(1);
  if (detector && hop && onset) {
    // Short silences between hits must not hide the next hit.
    aubio_onset_set_minioi_ms(detector, 60.0f);
    for (std::size_t at = 0; at + kTrackerHop <= audio.samples.size(); at += kTrackerHop) {
      std::copy_n(audio.samples.data() + at, kTrackerHop, hop->data);
      aubio_onset_do(detector, hop, onset);
      if (onset->data[0] == 0.0f) continue;
      const double seconds = aubio_onset_get_last_s(detector);
      onsets.push_back({seconds, peakNear(audio, seconds + 0.02, 0.03)});
    }
  }
  if (onset) del_fvec(onset);
  if (hop) del_fvec(hop);
  if (detector) del_aubio_onset(detector);
#else
  (void)audio;
#endif
  return onsets;
}

// The even grid of beats that the onsets follow: its period, the time of
// one of its lines, and how well the onsets keep to it (1: all on its lines).
struct BeatGrid {
  double period = 0.0;
  double origin = 0.0;
  double coherence = 0.0;
};

// How well the onsets line up on a grid of `period`, and the grid's phase.
BeatGrid gridOfPeriod(const std::vector<Onset>& onsets, double period) {
  double re = 0.0, im = 0.0, total = 0.0;
  for (const Onset& onset : onsets) {
    const double angle = 2.0 * kPi * onset.seconds / period;
    re += onset.weight * std::cos(angle);
    im += onset.weight * std::sin(angle);
    total += onset.weight;
  }
  BeatGrid grid;
  grid.period = period;
  grid.coherence = total > 0.0 ? std::hypot(re, im) / total : 0.0;
  grid.origin = std::atan2(im, re) / (2.0 * kPi) * period;
  return grid;
}

// Tries tempos from kSlowestBpm to below kFastestBpm. A pulse lines up as
// well at half its period, and worse at twice it (the off-beats cancel): of
// the tempos that line up nearly best, the slowest is the beat.
BeatGrid fitGrid(const std::vector<Onset>& onsets) {
  std::vector<BeatGrid> grids;
  double best = 0.0;
  for (double bpm = kSlowestBpm; bpm < kFastestBpm; bpm += kBpmStep) {
    grids.push_back(gridOfPeriod(onsets, 60.0 / bpm));
    best = std::max(best, grids.back().coherence);
  }
  double slowest = 0.0;
  for (const BeatGrid& grid : grids)
    if (grid.coherence >= kNearlyBest * best) slowest = std::max(slowest, grid.period);
  // The tempos beside it line up almost as well: the best of them.
  BeatGrid chosen;
  for (const BeatGrid& grid : grids)
    if (std::abs(grid.period - slowest) < 0.04 * slowest && grid.coherence > chosen.coherence) chosen = grid;
  // Least squares over the onsets on the grid's lines sharpens period and phase.
  for (int round = 0; round < 3; ++round) {
    double n = 0, sumK = 0, sumT = 0, sumKK = 0, sumKT = 0;
    for (const Onset& onset : onsets) {
      const double k = std::round((onset.seconds - chosen.origin) / chosen.period);
      if (std::abs(onset.seconds - chosen.origin - k * chosen.period) > 0.15 * chosen.period) continue;
      n += onset.weight;
      sumK += onset.weight * k;
      sumT += onset.weight * onset.seconds;
      sumKK += onset.weight * k * k;
      sumKT += onset.weight * k * onset.seconds;
    }
    const double denominator = n * sumKK - sumK * sumK;
    if (!(denominator > 0.0)) break;
    chosen.period = (n * sumKT - sumK * sumT) / denominator;
    chosen.origin = (sumT - chosen.period * sumK) / n;
  }
  return chosen;
}

// When the first hit comes: the first sample with a good share of the
// loudest one's level, above a noise floor (an onset right at the start of
// the sound goes unheard by the detector, so the samples tell).
double firstHitAt(const MonoAudio& audio) {
  float loudest = 0.0f;
  for (float sample : audio.samples) loudest = std::max(loudest, std::abs(sample));
  for (std::size_t i = 0; i < audio.samples.size(); ++i)
    if (std::abs(audio.samples[i]) >= 0.3f * loudest) return static_cast<double>(i) / audio.rate;
  return 0.0;
}

}  // namespace

bool beatTrackingAvailable() {
#ifdef VYXHOST_HAVE_AUBIO
  return true;
#else
  return false;
#endif
}

TempoFound findTempo(const MonoAudio& audio, int beatsPerBar) {
  if (!beatTrackingAvailable()) return notFound("this vyxhost was built without aubio (libaubio-dev)");
  if (audio.samples.empty() || audio.rate <= 0) return notFound("the sound is empty");
  const std::vector<Onset> onsets = findOnsets(audio);
  if (onsets.size() < kFewestOnsets) return notFound("no steady beat in the sound");
  const BeatGrid grid = fitGrid(onsets);
  if (!(grid.period > 0.0) || grid.coherence < kLeastCoherence) return notFound("no steady beat in the sound");

  // Grid lines from the first sound on, and which of the bar's places carries the loudest beats.
  const double firstSound = firstHitAt(audio);
  const double duration = static_cast<double>(audio.samples.size()) / audio.rate;
  const double slack = 0.25 * grid.period;
  const double first = grid.origin - std::floor((grid.origin - firstSound + slack) / grid.period) * grid.period;
  std::vector<double> loudness(static_cast<std::size_t>(beatsPerBar), 0.0);
  std::vector<int> counted(static_cast<std::size_t>(beatsPerBar), 0);
  int index = 0;
  for (double time = first; time < duration; time += grid.period, ++index) {
    const auto place = static_cast<std::size_t>(index % beatsPerBar);
    loudness[place] += peakNear(audio, time, 0.2 * grid.period);
    ++counted[place];
  }
  int strongest = 0;
  double strongestLoudness = 0.0, runnerUp = 0.0;
  for (int place = 0; place < beatsPerBar; ++place) {
    const auto p = static_cast<std::size_t>(place);
    const double mean = counted[p] > 0 ? loudness[p] / counted[p] : 0.0;
    if (mean > strongestLoudness) {
      runnerUp = strongestLoudness;
      strongestLoudness = mean;
      strongest = place;
    } else {
      runnerUp = std::max(runnerUp, mean);
    }
  }
  // Beats all alike: bar 1 is the first beat heard.
  if (strongestLoudness < kClearlyLouder * runnerUp) strongest = 0;
  TempoFound result;
  result.found = true;
  result.bpm = 60.0 / grid.period;
  // A grid line a hair before the sound's start is its first beat.
  result.firstDownbeat = std::max(0.0, first + strongest * grid.period);
  return result;
}

TempoFound findTempoOfFile(const std::string& path, int beatsPerBar) {
  if (!beatTrackingAvailable()) return findTempo(MonoAudio{}, beatsPerBar);
  MonoAudio audio;
  std::string error;
  if (!decodeMonoAudio(path, kTrackerRate, audio, error)) return notFound(error);
  return findTempo(audio, beatsPerBar);
}

}  // namespace vyxhost
