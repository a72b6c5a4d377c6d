// Check "determinism": two processes render the same run (input picture,
// host times, tempo, seed-chosen parameter values) and must produce the same
// pixels. Separate processes, so state that leaks between runs inside one
// process cannot make them agree.
#include "vyxhost/validate/CheckPlacement.h"
#include "vyxhost/validate/ChildProcess.h"
#include "vyxhost/validate/CoreChecks.h"
#include "vyxhost/validate/DeterminismRender.h"

namespace vyxhost::validate {

namespace {

constexpr double kRenderTimeLimitSeconds = 120.0;

bool renderInChild(const CheckSettings& settings, RenderHashes& hashes, CheckReport& report) {
  const ChildResult child =
      runChild({childExecutable(), "validate", "--render-hash", "--plugin", settings.pluginPath, "--strictness",
                std::to_string(settings.strictness), "--seed", std::to_string(settings.seed)},
               kRenderTimeLimitSeconds);
  if (child.end == ChildResult::End::Signalled)
    return report.fail("a render process ended by " + signalName(child.signal));
  if (child.end == ChildResult::End::TimedOut) return report.fail("a render process did not finish in time");
  if (!readRenderHashes(child.output, hashes)) return report.fail("a render process ended without its hashes");
  report.frames += hashes.frames;
  if (!hashes.error.empty()) return report.fail("render process: " + hashes.error);
  return true;
}

}  // namespace

void runDeterminismCheck(const CheckSettings& settings, CheckReport& report) {
  RenderHashes first, second;
  if (!renderInChild(settings, first, report) || !renderInChild(settings, second, report)) return;
  if (first.hashes.size() != second.hashes.size())
    return void(report.fail("the two renders made different numbers of parameter sets"));
  for (std::size_t set = 0; set < first.hashes.size(); ++set) {
    ++report.cases;
    if (first.hashes[set] != second.hashes[set])
      return void(report.fail("parameter set " + std::to_string(set) + ": two processes rendered different pixels (" +
                              first.hashes[set] + " and " + second.hashes[set] + ")"));
  }
}

}  // namespace vyxhost::validate
