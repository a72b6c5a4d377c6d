/*
 * Reduces per-frame durations to a median and a 90th percentile; an empty series gives zeros.
 */
#include "vyxhost/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace vyxhost {

FrameTimes summariseFrameTimes(std::vector<double> milliseconds) {
  FrameTimes times;
  if (milliseconds.empty()) return times;
  std::sort(milliseconds.begin(), milliseconds.end());
  const std::size_t count = milliseconds.size();
  times.median = count % 2 ? milliseconds[count / 2] : (milliseconds[count / 2 - 1] + milliseconds[count / 2]) / 2.0;
  // For 15 frames 0.9 * 15 is 13.5, so rank 14, which is index 13.
  const auto rank = static_cast<std::size_t>(std::ceil(0.9 * static_cast<double>(count)));
  times.p90 = milliseconds[std::max<std::size_t>(rank, 1) - 1];
  return times;
}

}  // namespace vyxhost
