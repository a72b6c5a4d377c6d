#pragma once
// `bench --passes`: the plug-in's pass timers (switched on by FX_PASS_TIMES
// before it loads) write one line to standard error every 30 frames with the
// average GPU milliseconds of its eight groups. The bench reads those lines
// back by sending its own standard error into a scratch file while it runs.
#include <array>
#include <string>
#include <vector>

namespace vyxhost {

constexpr int kPassGroupCount = 8;
constexpr std::array<const char*, kPassGroupCount> kPassGroupNames = {"stab",  "fields", "hist", "pre",
                                                                      "state", "main",   "blit", "debris"};
// Each line averages this many frames.
constexpr int kPassTimesWindow = 30;

using PassMilliseconds = std::array<double, kPassGroupCount>;

// Reads "passes ms: stab 0.123 fields ... debris 0.000" (the line feed may
// follow); false for any other text.
bool parsePassTimesLine(const std::string& line, PassMilliseconds& milliseconds);

// While it lives, everything the process writes to standard error lands in a
// scratch file instead; takeLines() hands back the complete lines written
// since the last call. The destructor puts standard error back and writes
// out what was passed through.
class StandardErrorCapture {
 public:
  StandardErrorCapture();
  ~StandardErrorCapture();
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  bool capturing() const { return savedError >= 0; }
  std::vector<std::string> takeLines();
  // Text that belongs on the real standard error once the capture ends.
  void passThrough(const std::string& text) { passed += text; }

 private:
  int savedError = -1;
  int scratch = -1;
  long long readOffset = 0;
  std::string partial;
  std::string passed;
};

}  // namespace vyxhost
