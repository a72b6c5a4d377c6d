/*
 * Readers that turn option text into numbers, times, sizes and colours, reporting only success or
 * failure and leaving messages to the caller. The composite forms are split at their separator and
 * each part goes through parseWhole or parseNumber, which hold the strict rules. Those two accept
 * a value only if the C library's conversion consumed the whole text.
 */
#include "vyxhost/ValueParsing.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vyxhost {

namespace {

constexpr int kLargestSide = 16384;

bool parseWhole(const std::string& text, long minimum, long maximum, long& value) {
  // strtol would skip leading blanks and take a sign, so the first character must be a digit.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // errno catches a number too large for a long, which strtol would otherwise return clamped.
  if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum) return false;
  value = parsed;
  return true;
}

// Empty parts are kept: "1:" gives "1" and "", and empty text gives one empty part, so the result
// is never empty and callers may use back().
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

bool parseNumber(const std::string& text, double& value) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  // strtod also reads "inf" and "nan", which isfinite turns away.
  if (errno == ERANGE || *end != '\0' || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool parseFrameRate(const std::string& text, double& value) {
  const std::vector<std::string> parts = split(text, '/');
  long numerator = 0, denominator = 0;
  if (parts.size() == 2) {
    // The minimum of 1 on both sides rules out division by zero; 30000/1001 gives about 29.97.
    if (!parseWhole(parts[0], 1, 1000000, numerator) || !parseWhole(parts[1], 1, 1000000, denominator)) return false;
    value = static_cast<double>(numerator) / static_cast<double>(denominator);
    return true;
  }
  double parsed = 0.0;
  if (parts.size() != 1 || !parseNumber(text, parsed) || !(parsed > 0.0)) return false;
  value = parsed;
  return true;
}

bool parseTimePoint(const std::string& text, double& seconds) {
  const std::vector<std::string> parts = split(text, ':');
  if (parts.size() > 3) return false;
  // Hours and minutes are whole numbers; minutes and seconds after a colon stay under 60.
  double total = 0.0;
  // Takes all parts but the last, each step moving the total up by a factor of 60. "1:02:03.5"
  // goes 1, then 1 * 60 + 2 = 62 minutes, and finally 62 * 60 + 3.5 = 3723.5 seconds.
  for (std::size_t index = 0; index + 1 < parts.size(); ++index) {
    long whole = 0;
    // Only the leading part may exceed 59, so "90:00" is accepted as 5400 seconds.
    if (!parseWhole(parts[index], 0, index == 0 ? 1000000 : 59, whole)) return false;
    total = total * 60.0 + static_cast<double>(whole);
  }
  const std::string& last = parts.back();
  double part = 0.0;
  // parseNumber allows a sign, so the digit test is what keeps negative times out; it refuses ".5"
  // as well.
  if (last.empty() || !std::isdigit(static_cast<unsigned char>(last[0])) || !parseNumber(last, part)) return false;
  // Seconds on their own have no such limit: "75" is fine, "1:75" is not.
  if (parts.size() > 1 && part >= 60.0) return false;
  seconds = total * 60.0 + part;
  return true;
}

bool parseCount(const std::string& text, long& value) { return parseWhole(text, 1, 1L << 40, value); }

bool parseSize(const std::string& text, Size& size) {
  // Splits at the first x; a second one ends up in the height and fails there.
  const std::size_t cross = text.find('x');
  if (cross == std::string::npos) return false;
  long width = 0;
  long height = 0;
  if (!parseWhole(text.substr(0, cross), 1, kLargestSide, width) ||
      !parseWhole(text.substr(cross + 1), 1, kLargestSide, height))
    return false;
  size = {static_cast<int>(width), static_cast<int>(height)};
  return true;
}

bool parseColour(const std::string& text, std::array<std::uint8_t, 3>& colour) {
  struct Named {
    const char* name;
    std::array<std::uint8_t, 3> colour;
  };
  static const Named kNamed[] = {{"black", {0, 0, 0}},      {"white", {255, 255, 255}}, {"gray", {128, 128, 128}},
                                 {"grey", {128, 128, 128}}, {"green", {0, 255, 0}},     {"blue", {0, 0, 255}}};
  for (const Named& named : kNamed)
    if (text == named.name) {
      colour = named.colour;
      return true;
    }
  const std::vector<std::string> parts = split(text, ',');
  if (parts.size() == 3) {
    for (int channel = 0; channel < 3; ++channel) {
      long value = 0;
      if (!parseWhole(parts[channel], 0, 255, value)) return false;
      colour[channel] = static_cast<std::uint8_t>(value);
    }
    return true;
  }
  // The # is optional, since a shell may take an unquoted one for a comment.
  const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (hex.size() != 6) return false;
  // Checked beforehand because the strtol calls below do not report where they stopped.
  for (char digit : hex)
    if (!std::isxdigit(static_cast<unsigned char>(digit))) return false;
  // Two digits a channel: "#1e90ff" becomes 30, 144, 255.
  for (int channel = 0; channel < 3; ++channel)
    colour[channel] = static_cast<std::uint8_t>(std::strtol(hex.substr(channel * 2, 2).c_str(), nullptr, 16));
  return true;
}

std::string lowerCaseText(std::string text) {
  // Done by hand instead of with tolower, so the locale has no influence.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace vyxhost
