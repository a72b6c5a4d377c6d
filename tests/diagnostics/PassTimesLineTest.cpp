/*
 * Pins the exact text of the pass-times line, down to its labels, spacing and rounding.
 */
#include <gtest/gtest.h>

#include "diagnostics/PassTimesLine.h"

namespace {

TEST(PassTimesLine, IsByteExactWithThreeDecimalsAndOneLineFeed) {
  struct Case {
    std::array<double, diagnostics::kPassCount> averageMs;
    const char* line;
  };
  // The second row exercises rounding: 0.0004 drops to 0.000, 0.0006 rises to 0.001, and 0.999949
  // carries into 1.000.
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0},
       "passes ms: stab 0.000 fields 0.000 hist 0.000 pre 0.000 state 0.000 main 0.000 blit 0.000 debris 0.000\n"},
      {{1.23456, 12.0006, 0.0004, 0.0006, 250.5, 1000.25, 3.1, 0.999949},
       "passes ms: stab 1.235 fields 12.001 hist 0.000 pre 0.001 state 250.500 main 1000.250 blit 3.100 debris "
       "1.000\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(diagnostics::formatPassTimesLine(c.averageMs), c.line);
}

}  // namespace
