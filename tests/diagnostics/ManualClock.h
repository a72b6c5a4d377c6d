#pragma once
#include "diagnostics/SteadyClock.h"

namespace diagnosticstest {

// A clock that stands still until the test moves it.
class ManualClock : public diagnostics::SteadyClock {
 public:
  std::int64_t nowNanoseconds() const override { return nanoseconds; }
  void advanceSeconds(double seconds) { nanoseconds += static_cast<std::int64_t>(seconds * 1.0e9); }

 private:
  // Not 0: a monitor's first check is due at time 0.
  std::int64_t nanoseconds = 1'000'000'000'000;
};

}  // namespace diagnosticstest
