#pragma once
// Whether the performance log is on, and where it goes: on when FX_PERF is in
// the environment (any value) or a perf_on entry is in one of the candidate
// folders; it goes to the folder where perf_on was found, else the first
// candidate. Looked at no more than every 3 s for all instances together.
#include <string>
#include <vector>

#include "diagnostics/SteadyClock.h"
#include "platform/Environment.h"

namespace diagnostics {

class PerfSwitch {
 public:
  static constexpr double kScanInterval = 3.0;

  // Folders missing their trailing separator get one.
  PerfSwitch(const SteadyClock& clock, platform::EnvironmentLookup environment,
             const std::vector<std::string>& candidateFolders);

  // Looks again when the last look is 3 s old (or the clock jumped back).
  void refresh(double nowSeconds);

  bool enabled() const { return isEnabled; }
  // Ends in a separator; empty when no candidate exists (the log then goes
  // to the current directory) or the log is off.
  const std::string& folder() const { return logFolder; }
  const SteadyClock& clock() const { return steadyClock; }

 private:
  const SteadyClock& steadyClock;
  platform::EnvironmentLookup environment;
  std::vector<std::string> folders;
  // Each folder's perf_on path, made once: a look allocates nothing.
  std::vector<std::string> markers;
  bool isEnabled = false;
  std::string logFolder;
  double nextScan = 0.0;
};

// The process's switch: the monotonic clock, the process environment and
// this platform's candidate folders. Made on first use.
PerfSwitch& processPerfSwitch();

}  // namespace diagnostics
