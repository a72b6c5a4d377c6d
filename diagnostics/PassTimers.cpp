#include "diagnostics/PassTimers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace diagnostics {

namespace {

// Read once, while the library loads.
const bool passTimesAtLoad = std::getenv("FX_PASS_TIMES") != nullptr;

void writeToStandardError(const std::string& line) { std::fputs(line.c_str(), stderr); }

}  // namespace

PassTimers::PassTimers(bool enabled, LineWriter writeLine) : isEnabled(enabled), writeLine(std::move(writeLine)) {}

void PassTimers::begin(int passIndex) {
  if (!isEnabled || passIndex < 0 || passIndex >= kPassCount) return;
  const platform::GLContextHandle context = platform::currentGLContext();
  if (queriesCreated && context != queryContext) {
    // Another instance's context: the old names mean nothing here and cannot
    // be deleted from here either, so they are left behind with their
    // results. Making new ones avoids a GL error on every later frame.
    queriesCreated = false;
    openPass = -1;
    pending.fill(false);
  }
  if (!queriesCreated) {
    glGenQueries(kPassCount, queries.data());
    queriesCreated = true;
    queryContext = context;
  }
  // Beginning a time-elapsed query while another runs is a GL error.
  endRunningQuery();
  glBeginQuery(GL_TIME_ELAPSED, queries[static_cast<std::size_t>(passIndex)]);
  pending[static_cast<std::size_t>(passIndex)] = true;
  openPass = passIndex;
}

void PassTimers::endRunningQuery() {
  if (openPass < 0) return;
  glEndQuery(GL_TIME_ELAPSED);
  openPass = -1;
}

void PassTimers::report() {
  if (!isEnabled) return;
  if (queriesCreated && platform::currentGLContext() != queryContext) {
    // Not the context of the running query: nothing here can be ended or read.
    openPass = -1;
    pending.fill(false);
  }
  endRunningQuery();
  for (int pass = 0; pass < kPassCount; ++pass) {
    const auto index = static_cast<std::size_t>(pass);
    if (!pending[index]) continue;
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(queries[index], GL_QUERY_RESULT, &nanoseconds);
    accumulatedMs[index] += static_cast<double>(nanoseconds) / 1.0e6;
    pending[index] = false;
  }
  ++reportCount;
  if (reportCount % kReportsPerLine != 0) return;
  std::array<double, kPassCount> averageMs{};
  for (std::size_t pass = 0; pass < averageMs.size(); ++pass) averageMs[pass] = accumulatedMs[pass] / kReportsPerLine;
  accumulatedMs.fill(0.0);
  if (writeLine) writeLine(formatPassTimesLine(averageMs));
}

PassTimers& processPassTimers() {
  static PassTimers timers(passTimesAtLoad, writeToStandardError);
  return timers;
}

}  // namespace diagnostics
