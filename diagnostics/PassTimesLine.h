#pragma once
#include <array>
#include <string>

namespace diagnostics {

// The frame driver's eight groups, in the order they run; the index of a
// name is its pass timer.
constexpr int kPassCount = 8;
constexpr std::array<const char*, kPassCount> kPassNames = {"stab",  "fields", "hist", "pre",
                                                            "state", "main",   "blit", "debris"};

// "passes ms: stab 0.123 fields ... debris 0.000\n": the average
// milliseconds of each pass, three decimals.
std::string formatPassTimesLine(const std::array<double, kPassCount>& averageMs);

}  // namespace diagnostics
