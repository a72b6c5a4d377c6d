#pragma once
#include <cstdint>

// The instance clock behind the time, deltaTime and frame uniforms. It follows
// the wall clock, or the host's time when FX_DEMO_CLOCK is set (so that a
// recorded show replays with the same animation).
class FrameClock {
 public:
  enum class Mode { WallClock, HostTime };
  // Nanoseconds since the Unix epoch.
  using NowFn = std::int64_t (*)();

  // Takes the clock origin now. Tests pass a clock of their own.
  explicit FrameClock(NowFn now = &wallClockNow);

  // One frame: in the mode decided once per process, at the first frame of any instance.
  void Advance(double hostTime) { Advance(processMode(), hostTime); }
  void Advance(Mode mode, double hostTime);

  float time() const { return currentTime; }
  float deltaTime() const { return currentDelta; }
  std::int32_t frame() const { return frameCount; }
  std::int64_t startTime() const { return origin; }

  static std::int64_t wallClockNow();
  static Mode processMode();
  static Mode modeFromEnvironment();

 private:
  void advanceHostTime(double hostTime);
  void advanceWallClock();

  NowFn now;
  float currentTime = 0.0f;
  float currentDelta = 0.0f;
  float lastTime = 0.0f;
  std::int32_t frameCount = 0;
  std::int64_t origin;
};
