#pragma once
// One line of perf.log and the statistics of the window it closes.
#include <string>

namespace diagnostics {

// Frame times gathered over one window (about 5 s) of one instance.
struct PerfWindow {
  double startSeconds = 0.0;
  double cpuTotalMs = 0.0;
  double cpuMaxMs = 0.0;
  double gpuTotalMs = 0.0;
  double gpuMaxMs = 0.0;
  int cpuFrames = 0;
  int gpuFrames = 0;
};

struct PerfLine {
  std::string dateTime;  // local time, "%Y-%m-%d %H:%M:%S"
  std::string name;      // the plug-in's name, at most 16 characters
  int width = 0;
  int height = 0;
  double scale = 1.0;
  double fps = 0.0;
  double gpuAverageMs = -1.0;  // -1 when no GPU time arrived in the window
  double gpuMaxMs = 0.0;
  double cpuAverageMs = 0.0;
  double cpuMaxMs = 0.0;
};

// The averages of a window that ends at `nowSeconds`. Every division is
// guarded: a window with no frames or no length gives finite numbers.
PerfLine perfLineFor(const PerfWindow& window, double nowSeconds);

// "2026-12-16 01:02:03  Vyx GlowFigures   1920x1080  scale 100%  ..." with a
// single line feed at the end.
std::string formatPerfLine(const PerfLine& line);

// The local date and time now, as the log line shows it.
std::string localDateTimeText();

}  // namespace diagnostics
