/*
 * Splits a path around its single frame number, then uses the pieces in both directions: to build
 * the path of a number and to read the number back from a path. Reading back ends by formatting
 * the number again and comparing, so pathFor alone defines which spellings belong to the pattern.
 * The folder and extension are derived from the text on either side of the number.
 */
#include "vyxhost/media/FrameNumberPattern.h"

#include <cctype>

namespace vyxhost {

namespace {

// Copies `text` with "%%" turned into "%"; answers false on any other '%'.
bool unescapePercent(const std::string& text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace

// Skips "%%" pairs until the first lone '%', which must start the number; whatever follows its 'd'
// may hold no further lone '%'. "a%%b_%03d.png" gives the prefix "a%b_", width 3 with zeros, and
// the suffix ".png".
std::optional<FrameNumberPattern> FrameNumberPattern::parse(const std::string& path) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') continue;
    if (i + 1 < path.size() && path[i + 1] == '%') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    FrameNumberPattern pattern;
    if (j < path.size() && path[j] == '0') {
      pattern.zeroPadded = true;
      ++j;
    }
    while (j < path.size() && std::isdigit(static_cast<unsigned char>(path[j]))) {
      pattern.width = pattern.width * 10 + (path[j] - '0');
      // Checked after each digit, so a long run of digits is refused before the width can
      // overflow.
      if (pattern.width > 32) return std::nullopt;
      ++j;
    }
    if (j >= path.size() || path[j] != 'd') return std::nullopt;
    // Exactly one number: a second one (or a stray '%') makes it a plain name.
    if (!unescapePercent(path.substr(0, i), pattern.prefix) || !unescapePercent(path.substr(j + 1), pattern.suffix))
      return std::nullopt;
    return pattern;
  }
  return std::nullopt;
}

std::string FrameNumberPattern::pathFor(long frameNumber) const {
  std::string digits = std::to_string(frameNumber);
  // The width is a minimum: with "%04d", 12 becomes "0012" while 12345 stays whole.
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), zeroPadded ? '0' : ' ');
  return prefix + digits + suffix;
}

std::optional<long> FrameNumberPattern::numberOf(const std::string& path) const {
  // The length test leaves at least one character for the number and keeps prefix and suffix from
  // overlapping in a short path.
  if (path.size() <= prefix.size() + suffix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
      path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::nullopt;
  const std::string number = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  // Leading blanks are the padding of a pattern such as "%4d".
  const std::size_t firstDigit = number.find_first_not_of(' ');
  // Eighteen digits fit a 64-bit long, so std::stol does not throw there.
  if (firstDigit == std::string::npos || number.size() - firstDigit > 18 ||
      number.find_first_not_of("0123456789", firstDigit) != std::string::npos)
    return std::nullopt;
  const long value = std::stol(number.substr(firstDigit));
  // "%04d" reads "0012" but not "12" or "00012".
  if (pathFor(value) != path) return std::nullopt;
  return value;
}

std::optional<std::string> FrameNumberPattern::folder() const {
  if (suffix.find('/') != std::string::npos) return std::nullopt;
  const std::size_t slash = prefix.find_last_of('/');
  return slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1);
}

std::string FrameNumberPattern::extension() const { return lowerCaseExtension(suffix); }

std::string lowerCaseExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a folder: "out.d/frame" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace vyxhost
