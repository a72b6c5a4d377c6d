#pragma once
// GPU time of each of the frame driver's eight groups: one time-elapsed query
// per group, read back at the end of every frame (which waits for the GPU, so
// this is for diagnosis only), averaged over 30 reports and written as one
// line. One set serves the whole process: every instance's reports count.
#include <array>
#include <functional>
#include <string>

#include "diagnostics/PassTimesLine.h"
#include "gl/GL.h"
#include "platform/GLContextIdentity.h"

namespace diagnostics {

class PassTimers {
 public:
  using LineWriter = std::function<void(const std::string& line)>;
  static constexpr int kReportsPerLine = 30;

  // Disabled timers make no GL call at all.
  PassTimers(bool enabled, LineWriter writeLine);

  // Ends the running pass's query and starts the one of `passIndex` (0..7).
  void begin(int passIndex);
  // Ends the running query, adds every pass that ran since the last report
  // and writes the line on every 30th report. Leaves no query running.
  void report();

  bool enabled() const { return isEnabled; }
  bool queryRunning() const { return openPass >= 0; }
  bool queriesMade() const { return queriesCreated; }
  int reports() const { return reportCount; }

 private:
  void endRunningQuery();

  bool isEnabled = false;
  LineWriter writeLine;
  std::array<GLuint, kPassCount> queries{};
  bool queriesCreated = false;
  // Query names belong to the context they were made in.
  platform::GLContextHandle queryContext = nullptr;
  std::array<bool, kPassCount> pending{};
  std::array<double, kPassCount> accumulatedMs{};
  int openPass = -1;
  int reportCount = 0;
};

// The process's timers, switched on when FX_PASS_TIMES (any value, even
// empty) was in the environment as the library loaded; they write to
// standard error.
PassTimers& processPassTimers();

// The frame driver's calls into the process's timers.
inline void beginPassTimer(int passIndex) { processPassTimers().begin(passIndex); }
inline void reportPassTimes() { processPassTimers().report(); }

// Reports the process's pass times when it goes out of scope: whichever way
// a frame leaves the driver, no query is left running for the host.
class ScopedPassTimesReport {
 public:
  ScopedPassTimesReport() = default;
  ~ScopedPassTimesReport() { reportPassTimes(); }
  ScopedPassTimesReport(const ScopedPassTimesReport&) = delete;
  ScopedPassTimesReport& operator=(const ScopedPassTimesReport&) = delete;
};

}  // namespace diagnostics
