#pragma once
// The time the performance log runs on. The log's checks and windows are
// seconds apart; tests drive them with a clock of their own instead of
// waiting.
#include <cstdint>

namespace diagnostics {

class SteadyClock {
 public:
  virtual ~SteadyClock() = default;
  // Nanoseconds from an arbitrary start; never goes back.
  virtual std::int64_t nowNanoseconds() const = 0;

  double nowSeconds() const { return static_cast<double>(nowNanoseconds()) * 1.0e-9; }
};

// The process's monotonic clock.
const SteadyClock& monotonicClock();

}  // namespace diagnostics
