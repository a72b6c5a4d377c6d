/*
 * Draws a throttled, self-overwriting frame counter: start() sets the clock and total that
 * frameDone() measures against, so it comes first, and finish() erases the line.
 */
#include "vyxhost/ProgressLine.h"

#include <unistd.h>

namespace vyxhost {

namespace {
// Often enough to look alive, seldom enough to cost nothing.
constexpr std::chrono::milliseconds kRefresh(250);
}  // namespace

ProgressLine::ProgressLine(std::FILE* output) : stream(output), enabled(isatty(fileno(output)) != 0) {}

void ProgressLine::start(long totalFrames) {
  total = totalFrames;
  started = Clock::now();
  // Holds the first line back for a full kRefresh, so a shorter render shows at most its last
  // frame.
  lastShown = started;
  shown = false;
}

double ProgressLine::secondsSinceStart() const { return std::chrono::duration<double>(Clock::now() - started).count(); }

double ProgressLine::framesPerSecond(long framesDone) const {
  const double seconds = secondsSinceStart();
  return seconds > 0.0 ? static_cast<double>(framesDone) / seconds : 0.0;
}

void ProgressLine::frameDone(long framesDone) {
  if (!enabled) return;
  const Clock::time_point now = Clock::now();
  if (now - lastShown < kRefresh && framesDone != total) return;
  lastShown = now;
  shown = true;
  const double fps = framesPerSecond(framesDone);
  if (total > 0) {
    // With 200 frames to go at 2 fps, 100 seconds remain, printed as 1:40.
    const double left = fps > 0.0 ? static_cast<double>(total - framesDone) / fps : 0.0;
    std::fprintf(stream, "\r\033[Kframe %ld/%ld  %.1f fps  %ld:%02ld left", framesDone, total, fps,
                 static_cast<long>(left) / 60, static_cast<long>(left) % 60);
  } else {
    std::fprintf(stream, "\r\033[Kframe %ld  %.1f fps", framesDone, fps);
  }
  std::fflush(stream);
}

void ProgressLine::finish() {
  // Nothing is erased unless a line was drawn, so a repeated call prints nothing.
  if (!enabled || !shown) return;
  std::fprintf(stream, "\r\033[K");
  std::fflush(stream);
  shown = false;
}

}  // namespace vyxhost
