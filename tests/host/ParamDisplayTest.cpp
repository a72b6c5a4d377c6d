// The 16-byte display text a host reads as a C string.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "host/ParamDisplay.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Every text, however long "%f" makes it, ends in a terminator inside the
// buffer, and the bytes behind it are zero.
TEST(ParamDisplay, EveryTextIsTerminatedWithin16Bytes) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.25f, "0.250000"},
      {12345678.0f, "12345678.000000"},   // 15 characters: fits as it is
      {-12345678.0f, "-12345678.00000"},  // 16 characters
      {1e8f, "100000000.00000"},
      {-1e8f, "-100000000.0000"},
      {1234567890.0f, "1234567936.0000"},  // the float nearest to 1234567890
      {-1234567890.0f, "-1234567936.000"},
      {std::numeric_limits<float>::max(), "340282346638528"},
      {std::numeric_limits<float>::lowest(), "-34028234663852"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const char* display = formatParamDisplay(c.value);
    const void* terminator = std::memchr(display, '\0', 16);
    ASSERT_NE(terminator, nullptr) << std::string(display, 16);
    EXPECT_STREQ(display, c.text);
    const std::string zeros(16 - std::strlen(c.text), '\0');
    EXPECT_EQ(std::string(display + std::strlen(c.text), zeros.size()), zeros);
  }
}

}  // namespace
