/*
 * Collects report lines and failures in two lists and turns answers into text in one fixed form.
 * The formatters build on each other: hexNumber supplies the digits for bytes, floats, large
 * results and escapes.
 */
#include "codescheck/Report.h"

#include <charconv>
#include <cstring>

namespace codescheck {

void Report::add(const std::string& key, const std::string& value) { lines.push_back(key + ": " + value); }

void Report::fail(const std::string& message) { failures.push_back("FAIL: " + message); }

// Failures come after all the lines, whichever check raised them.
void Report::write(std::FILE* out) const {
  for (const std::string& line : lines) std::fprintf(out, "%s\n", line.c_str());
  for (const std::string& line : failures) std::fprintf(out, "%s\n", line.c_str());
  std::fflush(out);
}

std::string hexNumber(std::uint64_t value, int digits) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text(static_cast<std::size_t>(digits), '0');
  // Fills from the right, four bits at a time: 0x1a with 4 digits gives 0x001a. Bits beyond the
  // requested digits are dropped.
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 15];
  return "0x" + text;
}

std::string hexBytes(const void* bytes, std::size_t length) {
  const auto* data = static_cast<const unsigned char*>(bytes);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    // Five bytes 1 to 5 give "01020304 05", with no space at the end.
    if (i > 0 && i % 4 == 0) text += ' ';
    text += hexNumber(data[i], 2).substr(2);
  }
  return text;
}

std::string floatText(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char readable[32];
  // to_chars writes no terminator, so converted.ptr marks the end. 1.0 becomes "0x3f800000 1".
  const auto converted = std::to_chars(readable, readable + sizeof readable, value);
  return hexNumber(bits, 8) + " " + std::string(readable, converted.ptr);
}

float floatOfResult(FFResult result) {
  // The cast drops the high half of the result.
  const auto bits = static_cast<std::uint32_t>(result);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string resultText(FFResult result) {
  if (result == FF_FAIL) return "fail";
  // 4294967296 prints as 0x0000000100000000.
  if (result >> 32) return hexNumber(result, 16);
  return std::to_string(result);
}

std::string quoted(const char* bytes, std::size_t length) {
  std::string text = "\"";
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '"' || byte == '\\') {
      text += '\\';
      text += static_cast<char>(byte);
    } else if (byte < 0x20 || byte > 0x7e) {
      // A line feed becomes \x0a, so a value stays on one report line.
      text += "\\x" + hexNumber(byte, 2).substr(2);
    } else {
      text += static_cast<char>(byte);
    }
  }
  return text + "\"";
}

}  // namespace codescheck
