#pragma once
#include <array>
#include <string>

namespace diagnostics {

// The frame driver's eight groups, in the order they run, are the timers
// 0 to 7: "stab", "fields", "hist", "pre", "state", "main", "blit", "debris".
constexpr int kPassCount = 8;

// "passes ms: stab 0.123 fields ... debris 0.000\n": the average
// milliseconds of each pass, three decimals.
std::string formatPassTimesLine(const std::array<double, kPassCount>& averageMs);

}  // namespace diagnostics
