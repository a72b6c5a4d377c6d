/*
 * Turns a window's sums into averages and prints them as one log line. perfLineFor fills only the
 * timings, so the caller sets date, name, size and scale before formatPerfLine.
 */
#include "diagnostics/PerfLogLine.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace diagnostics {

PerfLine perfLineFor(const PerfWindow& window, double nowSeconds) {
  PerfLine line;
  // A window without CPU frames divides by 1 and averages 0.
  line.cpuAverageMs = window.cpuTotalMs / std::max(window.cpuFrames, 1);
  line.cpuMaxMs = window.cpuMaxMs;
  line.gpuAverageMs = window.gpuFrames > 0 ? window.gpuTotalMs / window.gpuFrames : -1.0;
  line.gpuMaxMs = window.gpuMaxMs;
  // 300 frames over 5 s give 60 fps; a window shorter than 1 ms counts as 1 ms.
  line.fps = window.cpuFrames / std::max(nowSeconds - window.startSeconds, 0.001);
  return line;
}

std::string formatPerfLine(const PerfLine& line) {
  // Sixteen characters at most, as the plug-in's information record holds it.
  const std::string name = line.name.substr(0, 16);
  const auto print = [&](char* buffer, std::size_t size) {
    return std::snprintf(buffer, size,
                         "%s  %-16s  %5dx%-5d scale %3.0f%%  %5.1f fps  gpu %6.2f ms (max %6.2f)  cpu %5.2f ms (max "
                         "%5.2f)\n",
                         line.dateTime.c_str(), name.c_str(), line.width, line.height, line.scale * 100.0, line.fps,
                         line.gpuAverageMs, line.gpuMaxMs, line.cpuAverageMs, line.cpuMaxMs);
  };
  const int length = print(nullptr, 0);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  print(text.data(), text.size());
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string localDateTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  // The two platform functions take their arguments in opposite order.
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // The text needs 19 characters and a NUL.
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace diagnostics
