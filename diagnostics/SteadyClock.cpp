/*
 * Supplies the process's clock from std::chrono::steady_clock, which changes to the system time do
 * not move.
 */
#include "diagnostics/SteadyClock.h"

#include <chrono>

namespace diagnostics {

namespace {

class MonotonicClock : public SteadyClock {
 public:
  std::int64_t nowNanoseconds() const override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace

const SteadyClock& monotonicClock() {
  // Built on the first call and shared afterwards.
  static const MonotonicClock clock;
  return clock;
}

}  // namespace diagnostics
