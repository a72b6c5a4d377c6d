#include "diagnostics/PerfMonitor.h"

#include <algorithm>

#include "diagnostics/PerfLogFile.h"

namespace diagnostics {

PerfSwitch& PerfMonitor::theSwitch() {
  if (!perfSwitch) perfSwitch = &processPerfSwitch();
  return *perfSwitch;
}

void PerfMonitor::startWindow(double nowSeconds) {
  nextWrite = nowSeconds + kWindowLength;
  window = PerfWindow{};
  window.startSeconds = nowSeconds;
}

void PerfMonitor::frameBegin() {
  PerfSwitch& perf = theSwitch();
  const double now = perf.clock().nowSeconds();
  if (now >= nextCheck) {
    nextCheck = now + kCheckInterval;
    perf.refresh(now);
    logFolder = perf.folder();
    if (!perf.enabled()) {
      isActive = false;
      return;
    }
    // Switching on (again) starts a new window.
    if (!isActive) startWindow(now);
    isActive = true;
  } else if (!isActive) {
    return;
  }

  frameStart = now;
  if (!queriesCreated) {
    glGenQueries(kRingSize, startQueries.data());
    glGenQueries(kRingSize, endQueries.data());
    queriesCreated = true;
    pending.fill(false);
    slot = 0;
  }
  pollFinishedFrames();
  if (!pending[static_cast<std::size_t>(slot)])
    glQueryCounter(startQueries[static_cast<std::size_t>(slot)], GL_TIMESTAMP);
}

void PerfMonitor::pollFinishedFrames() {
  for (std::size_t ring = 0; ring < pending.size(); ++ring) {
    if (!pending[ring]) continue;
    GLint available = 0;
    glGetQueryObjectiv(endQueries[ring], GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) continue;  // a later frame reads it; nothing waits
    GLuint64 start = 0;
    GLuint64 end = 0;
    glGetQueryObjectui64v(startQueries[ring], GL_QUERY_RESULT, &start);
    glGetQueryObjectui64v(endQueries[ring], GL_QUERY_RESULT, &end);
    pending[ring] = false;
    if (start >= end) continue;
    const double ms = static_cast<double>(end - start) / 1.0e6;
    ++window.gpuFrames;
    window.gpuTotalMs += ms;
    window.gpuMaxMs = std::max(window.gpuMaxMs, ms);
  }
}

void PerfMonitor::frameEnd(int viewportWidth, int viewportHeight, float renderScale, std::string_view pluginName) {
  if (!isActive) return;
  const double now = theSwitch().clock().nowSeconds();
  const auto ring = static_cast<std::size_t>(slot);
  // With all four pairs still waiting for the GPU this frame has no GPU sample.
  if (queriesCreated && !pending[ring]) {
    glQueryCounter(endQueries[ring], GL_TIMESTAMP);
    pending[ring] = true;
    slot = (slot + 1) % kRingSize;
  }
  const double ms = (now - frameStart) * 1000.0;
  ++window.cpuFrames;
  window.cpuTotalMs += ms;
  window.cpuMaxMs = std::max(window.cpuMaxMs, ms);
  if (now < nextWrite) return;
  writeLine(now, viewportWidth, viewportHeight, renderScale, pluginName);
  // The window restarts whether or not the line could be written.
  startWindow(now);
}

void PerfMonitor::writeLine(double nowSeconds, int width, int height, float scale, std::string_view pluginName) const {
  PerfLine line = perfLineFor(window, nowSeconds);
  line.dateTime = localDateTimeText();
  line.name = std::string(pluginName.substr(0, 16));
  line.width = width;
  line.height = height;
  line.scale = scale;
  // A folder that is missing or closed to us, or a perf.log that is not a
  // plain file, drops the line silently; no folder is ever created.
  appendPerfLogLine(logFolder + "perf.log", formatPerfLine(line));
}

void PerfMonitor::release() {
  if (queriesCreated) {
    glDeleteQueries(kRingSize, startQueries.data());
    glDeleteQueries(kRingSize, endQueries.data());
    startQueries.fill(0);
    endQueries.fill(0);
    queriesCreated = false;
  }
  pending.fill(false);
}

}  // namespace diagnostics
