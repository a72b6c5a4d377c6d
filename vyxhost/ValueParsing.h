#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace vyxhost {

struct Size {
  int width = 0;
  int height = 0;
};

// Strict readers for command-line values: the whole text must be the value
// (no trailing characters, no blanks), and numbers must be finite.
bool parseNumber(const std::string& text, double& value);
bool parseCount(const std::string& text, long& value);  // a whole number >= 1
// A frame rate above 0: a number ("29.97") or a ratio of whole numbers as
// broadcast rates are written ("30000/1001").
bool parseFrameRate(const std::string& text, double& value);
// A point in a clip, 0 or later: seconds ("12.5") or [HH:]MM:SS[.frac]
// ("1:02.5", "00:01:02.5"), as ffmpeg's -ss takes it.
bool parseTimePoint(const std::string& text, double& seconds);
// "WxH" with both sides whole numbers from 1 to 16384.
bool parseSize(const std::string& text, Size& size);
// "#RRGGBB", "RRGGBB", "R,G,B" (0..255 each) or one of a few names (black, white, gray, green, blue).
bool parseColour(const std::string& text, std::array<std::uint8_t, 3>& colour);

// Names and labels compare without regard to case: the text in lower case
// (ASCII letters only).
std::string lowerCaseText(std::string text);

}  // namespace vyxhost
