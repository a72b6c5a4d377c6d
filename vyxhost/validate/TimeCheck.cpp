// Check "time": host time that goes backwards, jumps, stands still or is not
// a number, and tempo and bar phase at extremes. The plug-in may refuse a
// value (code 20 or 38 answering failure) but every frame after it must come
// out finite and premultiplied with no GL error left.
#include <cmath>
#include <limits>
#include <random>

#include "vyxhost/validate/AnswerRules.h"
#include "vyxhost/validate/CheckHost.h"
#include "vyxhost/validate/ChildReport.h"
#include "vyxhost/validate/CoreChecks.h"
#include "vyxhost/validate/FrameRig.h"
#include "vyxhost/validate/GLErrors.h"
#include "vyxhost/validate/ValueText.h"

namespace vyxhost::validate {

namespace {

constexpr int kTimeWidth = 80;
constexpr int kTimeHeight = 45;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Host times in the order sent: a normal run, then each kind of trouble.
const double kHostTimes[] = {
    0.0,    1.0 / 60,    2.0 / 60,   3.0 / 60,  // a normal start
    10.0,   5.0,         -5.0,       -1e9,      // backwards, below zero
    -1e9,   1e9,         1e9,        1e9,       // standing still, far jumps
    4096.0, 4095.999,    1e18,       1e308,     // around a wrap, beyond any clock
    kNaN,   kInfinity,   -kInfinity, kNaN,      // not a number
    1.0,    1.0 + 1e-12, 2.0,        3.0,       // back to normal
};

struct Beat {
  float bpm;
  float barPhase;
};

const Beat kBeats[] = {
    {120.0f, 0.0f},
    {0.0f, 0.5f},
    {-120.0f, 0.25f},
    {1e6f, 0.5f},
    {1e30f, 0.9f},
    {120.0f, -0.5f},
    {120.0f, 1.0f},
    {120.0f, 1.5f},
    {120.0f, 1e9f},
    {120.0f, -1e9f},
    {std::numeric_limits<float>::quiet_NaN(), 0.5f},
    {120.0f, std::numeric_limits<float>::quiet_NaN()},
    {std::numeric_limits<float>::infinity(), 0.0f},
    {-std::numeric_limits<float>::infinity(), 1.0f},
    {std::numeric_limits<float>::denorm_min(), 0.5f},
    {128.0f, 0.75f},
};

std::string timeCall(double seconds) { return "host time " + floatText(seconds); }
std::string beatCall(const Beat& beat) {
  return "tempo " + floatText(beat.bpm) + " bpm, bar phase " + floatText(beat.barPhase);
}

// Sends what `send` sends (its answer must be success or failure), then a judged frame.
template <class Send>
bool caseThenFrame(const hostkit::PluginLibrary& library, hostkit::PluginInstance instance, FrameRig& rig,
                   const std::string& code, const std::string& call, Send send, CheckReport& report) {
  ++report.cases;
  noteCall(code + ", " + call);
  if (const std::string fault = judgeSuccessOrFailure(send()); !fault.empty())
    return report.fail(code + ", " + call + ": " + fault);
  if (const std::string error = takeGLErrors(); !error.empty()) return report.fail(code + ", " + call + ": " + error);
  return judgedFrame(library, instance, rig, {}, "code 17 (process frame) after " + call, report);
}

bool fixedCases(const hostkit::PluginLibrary& library, hostkit::PluginInstance instance, FrameRig& rig,
                CheckReport& report) {
  for (double seconds : kHostTimes)
    if (!caseThenFrame(
            library, instance, rig, "code 20 (set time)", timeCall(seconds),
            [&] { return library.setTime(instance, seconds); }, report))
      return false;
  for (const Beat& beat : kBeats)
    if (!caseThenFrame(
            library, instance, rig, "code 38 (set beat)", beatCall(beat),
            [&] { return library.setBeat(instance, beat.bpm, beat.barPhase); }, report))
      return false;
  return true;
}

// A fresh instance whose very first host time is trouble: whatever it keeps
// from its first frame (a start time, a previous time) must not be poisoned.
bool firstTimes(const CheckHost& host, FrameRig& rig, CheckReport& report) {
  for (double seconds : {kNaN, kInfinity, -kInfinity, -1e9, 1e18}) {
    hostkit::PluginInstance instance = host.createInstance(kTimeWidth, kTimeHeight, report);
    if (!instance) return false;
    const std::string call = "a new instance's first " + timeCall(seconds);
    const bool passed = caseThenFrame(
                            host.library(), instance, rig, "code 20 (set time)", call,
                            [&] { return host.library().setTime(instance, seconds); }, report) &&
                        caseThenFrame(
                            host.library(), instance, rig, "code 20 (set time)", "1 s after " + call,
                            [&] { return host.library().setTime(instance, 1.0); }, report);
    host.destroyInstance(instance);
    if (!passed) return false;
  }
  return true;
}

// Random walks through times and beats: small steps, reversals and leaps.
bool randomCases(const hostkit::PluginLibrary& library, hostkit::PluginInstance instance, FrameRig& rig,
                 std::mt19937_64& random, int count, CheckReport& report) {
  double seconds = 0.0;
  std::uniform_int_distribution<int> kind(0, 9);
  for (int i = 0; i < count; ++i) {
    switch (kind(random)) {
      case 0: seconds = -seconds; break;
      case 1: seconds += std::uniform_real_distribution<double>(-1e9, 1e9)(random); break;
      case 2: seconds = kHostTimes[random() % std::size(kHostTimes)]; break;
      default: seconds += std::uniform_real_distribution<double>(-0.05, 0.1)(random); break;
    }
    const bool withBeat = kind(random) < 3;
    const Beat beat = withBeat ? kBeats[random() % std::size(kBeats)] : Beat{120.0f, 0.0f};
    const std::string call =
        timeCall(seconds) + (withBeat ? ", " + beatCall(beat) : "") + " (random step " + std::to_string(i) + ")";
    const auto send = [&] {
      const FFResult time = library.setTime(instance, seconds);
      if (!withBeat || (time != FF_SUCCESS && time != FF_FAIL)) return time;
      return library.setBeat(instance, beat.bpm, beat.barPhase);
    };
    if (!caseThenFrame(library, instance, rig, "code 20 or 38", call, send, report)) return false;
    if (!std::isfinite(seconds)) seconds = 0.0;
  }
  return true;
}

}  // namespace

void runTimeCheck(const CheckSettings& settings, CheckReport& report) {
  CheckHost host;
  if (!host.open(settings.pluginPath, report)) return;
  hostkit::PluginInstance instance = host.createInstance(kTimeWidth, kTimeHeight, report);
  if (!instance) return;
  FrameRig rig;
  std::mt19937_64 random(settings.seed);
  if ((rig.create(kTimeWidth, kTimeHeight, settings.seed) || report.fail("creating the host's textures")) &&
      fixedCases(host.library(), instance, rig, report) && firstTimes(host, rig, report))
    randomCases(host.library(), instance, rig, random, 6 * settings.strictness, report);
  rig.release();
  host.destroyInstance(instance);
  host.close();
}

}  // namespace vyxhost::validate
