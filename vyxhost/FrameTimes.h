#pragma once
#include <vector>

namespace vyxhost {

// Milliseconds per frame of one measured series.
struct FrameTimes {
  double median = 0.0;
  double p90 = 0.0;  // nearest rank: at least 90 % of the frames took no longer
};

FrameTimes summariseFrameTimes(std::vector<double> milliseconds);

}  // namespace vyxhost
