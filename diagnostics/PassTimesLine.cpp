/*
 * Formats the eight pass averages by running one snprintf call twice, first to measure the text
 * and then to fill a string of that size.
 */
#include "diagnostics/PassTimesLine.h"

#include <cstdio>

namespace diagnostics {

std::string formatPassTimesLine(const std::array<double, kPassCount>& averageMs) {
  const auto print = [&averageMs](char* buffer, std::size_t size) {
    return std::snprintf(
        buffer, size,
        "passes ms: stab %.3f fields %.3f hist %.3f pre %.3f state %.3f main %.3f blit %.3f debris %.3f\n",
        averageMs[0], averageMs[1], averageMs[2], averageMs[3], averageMs[4], averageMs[5], averageMs[6], averageMs[7]);
  };
  const int length = print(nullptr, 0);
  if (length <= 0) return {};
  // The extra byte holds snprintf's NUL, which the resize below drops.
  std::string line(static_cast<std::size_t>(length) + 1, '\0');
  print(line.data(), line.size());
  line.resize(static_cast<std::size_t>(length));
  return line;
}

}  // namespace diagnostics
