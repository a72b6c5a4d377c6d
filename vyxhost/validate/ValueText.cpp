/*
 * Formats a number to six significant digits, handling nan and infinity first so their spelling is
 * fixed.
 */
#include "vyxhost/validate/ValueText.h"

#include <cmath>
#include <cstdio>

namespace vyxhost::validate {

std::string floatText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace vyxhost::validate
