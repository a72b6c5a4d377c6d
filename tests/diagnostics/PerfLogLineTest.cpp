/*
 * Pins the text of a performance log line byte for byte, along with the averages that go into it.
 * One table formats hand-filled PerfLine values, the other turns a PerfWindow and a closing time
 * into a PerfLine. The local time text is checked for shape alone, because its value changes from
 * run to run.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "diagnostics/PerfLogLine.h"

namespace {

using diagnostics::PerfLine;

TEST(PerfLogLine, IsByteExact) {
  struct Case {
    PerfLine line;
    const char* text;
  };
  // The numbers are chosen to show rounding: 59.96 fps prints as 60.0, 1.234 ms as 1.23 and
  // 123.456 ms as 123.46.
  const Case cases[] = {
      // The 15-character name fills its 16 columns with one space; 1920 has
      // one leading space; a GPU average of -1 takes six columns.
      {{"2026-12-16 01:02:03", "Vyx GlowFigures", 1920, 1080, 1.0, 59.96, -1.0, 0.0, 1.234, 2.5},
       "2026-12-16 01:02:03  Vyx GlowFigures    1920x1080  scale 100%   60.0 fps  gpu  -1.00 ms (max   0.00)  cpu  "
       "1.23 ms (max  2.50)\n"},
      {{"2026-01-02 03:04:05", "Vyx GlowFigures", 1280, 720, 0.75, 60.0, 3.5, 12.25, 10.5, 20.25},
       "2026-01-02 03:04:05  Vyx GlowFigures    1280x720   scale  75%   60.0 fps  gpu   3.50 ms (max  12.25)  cpu "
       "10.50 ms (max 20.25)\n"},
      // Sixteen characters fill the column; a longer name is cut there.
      {{"2026-01-02 03:04:05", "ABCDEFGHIJKLMNOPQ", 3840, 2160, 0.5, 120.54, 123.456, 250.0, 0.0, 0.0},
       "2026-01-02 03:04:05  ABCDEFGHIJKLMNOP   3840x2160  scale  50%  120.5 fps  gpu 123.46 ms (max 250.00)  cpu  "
       "0.00 ms (max  0.00)\n"},
      {{"2026-01-02 03:04:05", "", 64, 32, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0},
       "2026-01-02 03:04:05                       64x32    scale 100%    0.0 fps  gpu  -1.00 ms (max   0.00)  cpu  "
       "0.00 ms (max  0.00)\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(diagnostics::formatPerfLine(c.line), c.text);
}

TEST(PerfLogLine, WindowAveragesGuardEveryDivision) {
  struct Case {
    const char* name;
    diagnostics::PerfWindow window;
    double now;
    double fps, gpuAverage, cpuAverage;
  };
  // First row: 300 frames / 5 s = 60 fps, 888 / 296 GPU results = 3 ms, 600 / 300 frames = 2 ms
  // CPU. Without a GPU result the average is -1, not 0. One frame in a window of no length gives
  // 1000 fps, as if it had lasted 1 ms.
  const Case cases[] = {
      {"300 frames in 5 s", {10.0, 600.0, 4.0, 888.0, 9.0, 300, 296}, 15.0, 60.0, 3.0, 2.0},
      {"no GPU result", {10.0, 50.0, 2.0, 0.0, 0.0, 25, 0}, 15.0, 5.0, -1.0, 2.0},
      {"no frames, no length", {10.0, 0.0, 0.0, 0.0, 0.0, 0, 0}, 10.0, 0.0, -1.0, 0.0},
      {"one frame, no length", {10.0, 4.0, 4.0, 3.0, 3.0, 1, 1}, 10.0, 1000.0, 3.0, 4.0},
  };
  for (const Case& c : cases) {
    const PerfLine line = diagnostics::perfLineFor(c.window, c.now);
    EXPECT_DOUBLE_EQ(line.fps, c.fps) << c.name;
    EXPECT_DOUBLE_EQ(line.gpuAverageMs, c.gpuAverage) << c.name;
    EXPECT_DOUBLE_EQ(line.cpuAverageMs, c.cpuAverage) << c.name;
    // The maxima pass through unchanged, even when no GPU result arrived.
    EXPECT_DOUBLE_EQ(line.gpuMaxMs, c.window.gpuMaxMs) << c.name;
    EXPECT_DOUBLE_EQ(line.cpuMaxMs, c.window.cpuMaxMs) << c.name;
  }
}

TEST(PerfLogLine, LocalTimeHasTheLogsShape) {
  const std::string text = diagnostics::localDateTimeText();
  // regex_match must cover the whole text, so a trailing newline would fail.
  EXPECT_TRUE(std::regex_match(text, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"))) << text;
}

}  // namespace
