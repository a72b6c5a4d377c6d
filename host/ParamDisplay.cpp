#include "host/ParamDisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kDisplayBufferSize = 16;
char displayBuffer[kDisplayBufferSize];

}  // namespace

const char* formatParamDisplay(float value) {
  // "%f" of a float can reach 47 characters (3.4e38 plus six decimals).
  char text[64];
  const int written = std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  const std::size_t length = written > 0 ? std::min(static_cast<std::size_t>(written), sizeof text - 1) : 0;
  std::memset(displayBuffer, 0, kDisplayBufferSize);
  // The last byte stays zero: huge values (|x| >= 1e8) would fill all 16.
  std::memcpy(displayBuffer, text, std::min(length, kDisplayBufferSize - 1));
  return displayBuffer;
}
