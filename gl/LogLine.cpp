/*
 * Sends one line of log text to the debugger and to stdout.
 */
#include <cstdio>

#include "gl/ShaderProgram.h"
#include "platform/DebugOutput.h"

namespace ffglex {

void logLine(const char* text) {
  platform::writeDebuggerOutput(text);
  platform::writeDebuggerOutput("\n");
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
  // Flushed at once, so a later crash does not lose the line.
  std::fflush(stdout);
}

}  // namespace ffglex
