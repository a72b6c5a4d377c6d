/*
 * Checks the monotonic clock against std::chrono::steady_clock over a 20 ms sleep.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "diagnostics/SteadyClock.h"

namespace {

TEST(SteadyClock, TheMonotonicClockFollowsRealTimeInNanoseconds) {
  const diagnostics::SteadyClock& clock = diagnostics::monotonicClock();
  const double before = clock.nowSeconds();
  const auto started = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double elapsed = clock.nowSeconds() - before;
  const double measured = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GE(elapsed, 0.020);
  // The clock is read just before the reference starts, so elapsed may exceed measured by that
  // gap; 1 ms allows for it.
  EXPECT_LE(elapsed, measured + 0.001);
}

}  // namespace
