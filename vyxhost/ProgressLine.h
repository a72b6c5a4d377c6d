#pragma once
#include <chrono>
#include <cstdio>

namespace vyxhost {

// The line a render keeps rewriting on standard error while it runs: frame,
// frames per second and time left. Silent when standard error is not a
// terminal, so logs and pipes get the summary line only.
class ProgressLine {
 public:
  explicit ProgressLine(std::FILE* stream);

  void start(long totalFrames);  // -1 when unknown
  void frameDone(long framesDone);
  void finish();  // clears the line
  // Frames per second since start().
  double framesPerSecond(long framesDone) const;
  double secondsSinceStart() const;

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* stream;
  bool enabled;
  long total = -1;
  Clock::time_point started;
  Clock::time_point lastShown;
  bool shown = false;
};

}  // namespace vyxhost
