#pragma once
// One instance's performance log: while the log is switched on (PerfSwitch),
// the frame rate and the GPU and CPU time of whole frames, one line to
// perf.log every 5 s. The GPU time comes from a ring of four timestamp pairs
// whose results are read only once available, so the monitor never waits for
// the GPU. Nothing is measured, and no query made, while the log is off.
#include <array>
#include <string>
#include <string_view>

#include "diagnostics/PerfLogLine.h"
#include "diagnostics/PerfSwitch.h"
#include "gl/GL.h"

namespace diagnostics {

class PerfMonitor {
 public:
  static constexpr double kCheckInterval = 3.0;
  static constexpr double kWindowLength = 5.0;
  static constexpr int kRingSize = 4;

  // Follows the process's switch (made on the first frame).
  PerfMonitor() = default;
  explicit PerfMonitor(PerfSwitch& perfSwitch) : perfSwitch(&perfSwitch) {}

  // At the start of a frame, after the host viewport is saved: the switch
  // check when due, then the frame's start.
  void frameBegin();
  // Last in a frame: the frame's end, and the log line when the window is due.
  void frameEnd(int viewportWidth, int viewportHeight, float renderScale, std::string_view pluginName);
  // GL clean-up: deletes the timestamp queries. An active monitor stays
  // active and makes new ones on its next frame.
  void release();

  bool active() const { return isActive; }
  bool queriesMade() const { return queriesCreated; }
  // Where perf.log goes, ending in a separator (empty: the current directory).
  const std::string& folder() const { return logFolder; }

 private:
  PerfSwitch& theSwitch();
  void startWindow(double nowSeconds);
  void pollFinishedFrames();
  void writeLine(double nowSeconds, int width, int height, float scale, std::string_view pluginName) const;

  PerfSwitch* perfSwitch = nullptr;
  bool isActive = false;
  bool queriesCreated = false;
  std::array<GLuint, kRingSize> startQueries{};
  std::array<GLuint, kRingSize> endQueries{};
  std::array<bool, kRingSize> pending{};
  int slot = 0;
  double nextCheck = 0.0;
  double nextWrite = 0.0;
  double frameStart = 0.0;
  PerfWindow window;
  std::string logFolder;
};

}  // namespace diagnostics
