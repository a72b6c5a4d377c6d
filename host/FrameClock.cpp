#include "host/FrameClock.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace {

// Host time wraps here, so that single precision keeps millisecond steps.
constexpr double kHostTimeWrap = 4096.0;
// The largest step a host-time frame reports: a paused or seeking host must
// not make physics jump.
constexpr float kMaxHostDelta = 0.25f;

}  // namespace

FrameClock::FrameClock(NowFn now) : now(now), origin(now()) {}

std::int64_t FrameClock::wallClockNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

FrameClock::Mode FrameClock::modeFromEnvironment() {
  return std::getenv("FX_DEMO_CLOCK") ? Mode::HostTime : Mode::WallClock;
}

FrameClock::Mode FrameClock::processMode() {
  static const Mode mode = modeFromEnvironment();
  return mode;
}

void FrameClock::Advance(Mode mode, double hostTime) {
  ++frameCount;
  if (mode == Mode::HostTime) {
    advanceHostTime(hostTime);
  } else {
    advanceWallClock();
  }
}

void FrameClock::advanceHostTime(double hostTime) {
  const float t = static_cast<float>(std::fmod(hostTime, kHostTimeWrap));
  // NaN and infinite host times leave no usable remainder: time stands still.
  if (std::isnan(t)) {
    currentDelta = 0.0f;
    return;
  }
  currentTime = t;
  const float d = t - lastTime;
  if (d > kMaxHostDelta) {
    currentDelta = kMaxHostDelta;
  } else if (d > 0.0f) {
    currentDelta = d;
  } else {
    currentDelta = 0.0f;  // backward jump or wrap
  }
  lastTime = t;
}

void FrameClock::advanceWallClock() {
  const float elapsed = static_cast<float>(now() - origin) / 1000000.0f / 1000.0f;
  currentDelta = elapsed - lastTime;
  lastTime = elapsed;
  currentTime = elapsed;
}
