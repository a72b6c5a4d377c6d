/*
 * Parses the plug-in's timing lines, and diverts descriptor 2 into a temporary file so that those
 * lines can be collected. The constructor swaps the descriptor, takeLines() reads on from its own
 * offset, and the destructor drains the remainder before it restores the descriptor and replays
 * the kept text.
 */
#include "vyxhost/PassTimes.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace vyxhost {

bool parsePassTimesLine(const std::string& line, PassMilliseconds& milliseconds) {
  PassMilliseconds values{};
  int consumed = 0;
  const int read = std::sscanf(
      line.c_str(), "passes ms: stab %lf fields %lf hist %lf pre %lf state %lf main %lf blit %lf debris %lf%n",
      &values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6], &values[7], &consumed);
  // %n is not counted in the result, so eight conversions mean the whole pattern matched and
  // `consumed` is set.
  if (read != kPassGroupCount) return false;
  const std::string rest = line.substr(static_cast<std::size_t>(consumed));
  if (!rest.empty() && rest != "\n") return false;
  milliseconds = values;
  return true;
}

StandardErrorCapture::StandardErrorCapture() {
  char path[] = "/tmp/vyxhost-stderr-XXXXXX";
  scratch = mkstemp(path);
  if (scratch < 0) return;
  unlink(path);  // gone with its last descriptor
  std::fflush(stderr);
  savedError = dup(STDERR_FILENO);
  if (savedError < 0 || dup2(scratch, STDERR_FILENO) < 0) {
    if (savedError >= 0) close(savedError);
    savedError = -1;
  }
}

StandardErrorCapture::~StandardErrorCapture() {
  if (savedError >= 0) {
    // Lines nobody took still reach the real standard error; this has to run while savedError is
    // valid, or takeLines() returns nothing.
    for (const std::string& line : takeLines()) passed += line;
    passed += partial;
    std::fflush(stderr);
    dup2(savedError, STDERR_FILENO);
    close(savedError);
    if (!passed.empty()) std::fputs(passed.c_str(), stderr);
  }
  if (scratch >= 0) close(scratch);
}

std::vector<std::string> StandardErrorCapture::takeLines() {
  std::vector<std::string> lines;
  if (savedError < 0) return lines;
  std::fflush(stderr);
  char buffer[4096];
  // pread leaves the file position, which writers share, where it is.
  for (ssize_t got; (got = pread(scratch, buffer, sizeof buffer, readOffset)) > 0;) {
    partial.append(buffer, static_cast<std::size_t>(got));
    readOffset += got;
  }
  // From "a\nb" this hands out "a\n" and keeps "b" until its line feed arrives.
  for (std::size_t end; (end = partial.find('\n')) != std::string::npos;) {
    lines.push_back(partial.substr(0, end + 1));
    partial.erase(0, end + 1);
  }
  return lines;
}

}  // namespace vyxhost
