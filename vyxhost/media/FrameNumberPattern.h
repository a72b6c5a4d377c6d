#pragma once
#include <optional>
#include <string>

namespace vyxhost {

// A path with a printf-style frame number ("frames/%04d.png", "shot_%d.jpg").
// Parsed once and formatted by hand, so a path is never used as a format
// string; "%%" stands for a literal percent sign.
class FrameNumberPattern {
 public:
  // The pattern in `path`, or nothing when it holds no frame number.
  static std::optional<FrameNumberPattern> parse(const std::string& path);

  std::string pathFor(long frameNumber) const;  // frameNumber >= 0
  // The frame number of `path` when the pattern produces exactly that path.
  std::optional<long> numberOf(const std::string& path) const;
  // The folder that holds the numbered files ("frames/", "" for the current
  // one), or nothing when the number is part of a folder name.
  std::optional<std::string> folder() const;
  // The text after the number ("png" for "out/%04d.png"), lower case, no dot.
  std::string extension() const;

 private:
  std::string prefix;
  std::string suffix;
  int width = 0;
  bool zeroPadded = false;
};

// The extension of `path` in lower case without its dot ("" when none).
std::string lowerCaseExtension(const std::string& path);

}  // namespace vyxhost
