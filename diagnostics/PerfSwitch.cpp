#include "diagnostics/PerfSwitch.h"

#include <utility>

#include "platform/Files.h"
#include "platform/PerfFolders.h"

namespace diagnostics {

PerfSwitch::PerfSwitch(const SteadyClock& clock, platform::EnvironmentLookup environment,
                       const std::vector<std::string>& candidateFolders)
    : steadyClock(clock), environment(std::move(environment)) {
  for (const std::string& folder : candidateFolders) {
    folders.push_back(platform::withTrailingSeparator(folder));
    markers.push_back(folders.back() + "perf_on");
  }
}

void PerfSwitch::refresh(double nowSeconds) {
  // A scan far in the future means the clock went back: look now.
  if (nowSeconds < nextScan && nextScan <= nowSeconds + 10.0) return;
  nextScan = nowSeconds + kScanInterval;
  isEnabled = environment && environment("FX_PERF").has_value();
  logFolder.clear();
  for (std::size_t index = 0; index < markers.size(); ++index) {
    // A folder named perf_on counts as well; a link to nowhere does not.
    if (platform::pathHasEntry(markers[index])) {
      isEnabled = true;
      logFolder = folders[index];
      return;
    }
  }
  if (isEnabled && !folders.empty()) logFolder = folders.front();
}

PerfSwitch& processPerfSwitch() {
  static PerfSwitch perfSwitch(monotonicClock(), platform::processEnvironment, platform::perfCandidateFolders());
  return perfSwitch;
}

}  // namespace diagnostics
