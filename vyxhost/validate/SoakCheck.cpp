#include "vyxhost/validate/SoakCheck.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "hostkit/GLNameCensus.h"
#include "vyxhost/validate/CheckInputs.h"
#include "vyxhost/validate/CheckSetup.h"
#include "vyxhost/validate/GLErrors.h"
#include "vyxhost/validate/HostCheckPlugin.h"

namespace vyxhost::validate {

namespace {

// Wide and low: an effect's own analysis may follow the output's aspect
// rather than its size, so a strip costs far less a frame than a small
// 16:9 picture, and the soak is about many frames, not their size.
constexpr int kSoakWidth = 96;
constexpr int kSoakHeight = 6;
// The settings a run moves between; each comes back many times.
constexpr int kSettingsCount = 4;
// Resident memory may grow this much after warm-up: the C library keeps
// freed pages for reuse and the driver grows its caches in steps, neither of
// which is a leak. A leak of a few hundred bytes a frame passes 4 MiB well
// within 10,000 frames.
constexpr std::size_t kMemoryAllowance = 4u << 20;
// Under AddressSanitizer freed blocks wait in its quarantine (hundreds of
// MiB) before they are reused, so resident memory grows whatever the plug-in
// does; LeakSanitizer reports what is lost when the check's process ends.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryTells = false;
#else
constexpr bool kResidentMemoryTells = true;
#endif

// 100 frames at strictness 1 and 10,000 at 10, rising slowly at first: a
// frame of an effect on a software rasteriser can cost 100 ms, and the middle
// strictness runs in CI, under the sanitizers too.
long soakFrames(int strictness) {
  const double share = (std::clamp(strictness, 1, 10) - 1) / 9.0;
  return std::lround(100.0 * std::pow(100.0, share * share * share));
}

std::string mebibytes(std::size_t bytes) { return std::to_string(bytes / (1024.0 * 1024.0)).substr(0, 6) + " MiB"; }

}  // namespace

void runSoakCheck(const CheckSettings& settings, CheckReport& report) {
  HostCheckPlugin plugin;
  if (!plugin.open(settings.pluginPath, report)) return;
  auto context = makeCheckContext(report);
  if (!context) return;
  std::mt19937_64 random(settings.seed);
  const hostkit::PluginLibrary& library = plugin.library();

  std::vector<ParameterValues> choices;
  for (int i = 0; i < kSettingsCount; ++i) choices.push_back(plugin.randomSettings(random));
  hostkit::OutputTarget output;
  std::vector<CheckInputs> inputs(8);
  bool ready = output.create(kSoakWidth, kSoakHeight);
  for (std::size_t i = 0; i < inputs.size() && ready; ++i)
    ready = inputs[i].create(plugin.inputCount(), {kSoakWidth, kSoakHeight, kSoakWidth + 32, kSoakHeight + 2},
                             inputPicture(kSoakWidth, kSoakHeight, int(i)));
  hostkit::PluginInstance instance = library.instantiate(HostViewport{0, 0, kSoakWidth, kSoakHeight});
  if (!ready || !instance) {
    report.fail(ready ? "code 18 (instantiate) failed" : "the host cannot make its input and output");
  } else {
    const long frames = soakFrames(settings.strictness);
    // Warm-up: a tenth of the run, and at least two visits of every setting
    // (a plug-in may make objects for a setting the first time it sees it).
    long warmUp = std::max(frames / 10, 2L * kSettingsCount * 8);
    // The GL objects at the end of each setting's latest visit, from its
    // second visit on (the first may make what the setting needs once).
    std::map<int, hostkit::GLNameCensus> censusOfSettings;
    std::map<int, int> visitsOf;
    std::size_t memoryAtWarmUp = 0;
    int current = 0;
    long visitEnds = 0;
    for (long frame = 0; frame < frames && report.passed; ++frame) {
      const std::string at = "frame " + std::to_string(frame);
      if (frame == visitEnds) {
        if (frame > 0 && ++visitsOf[current] >= 2) {
          // Once warmed up, a setting that comes back holds as many objects
          // of each kind as the last time: none made per frame and kept.
          const hostkit::GLNameCensus census = hostkit::GLNameCensus::take();
          auto known = censusOfSettings.find(current);
          if (frame >= warmUp && known != censusOfSettings.end() && !census.countChangesSince(known->second).empty()) {
            report.fail(at + ", settings " + std::to_string(current) + " again: GL objects " +
                        census.countChangesSince(known->second) + " (new: " + census.namesNotIn(known->second) + ")");
            break;
          }
          censusOfSettings.insert_or_assign(current, census);
        }
        // In warm-up every setting in turn, then in random order.
        current = frame < warmUp ? (current + 1) % kSettingsCount : static_cast<int>(random() % kSettingsCount);
        const std::string refused = plugin.send(instance, choices[current]);
        if (!refused.empty()) {
          report.fail(at + ": " + refused);
          break;
        }
        visitEnds = frame + 3 + static_cast<long>(random() % 6);
        ++report.cases;
      }
      if (frame == warmUp) memoryAtWarmUp = residentBytes();
      hostkit::FrameSettings timing;
      timing.hostTime = 5.0 + frame / 60.0;
      if (hostkit::isFailure(
              hostkit::runHostFrame(library, instance, inputs[frame % inputs.size()].frame(), output, timing))) {
        report.fail("code 17 (process frame) " + at + " failed");
        break;
      }
      ++report.frames;
      const std::string errors = takeGLErrors();
      if (!errors.empty()) report.fail("code 17 (process frame) " + at + ": " + errors);
    }
    const std::size_t memoryAtEnd = residentBytes();
    if (kResidentMemoryTells && report.passed && memoryAtWarmUp > 0 && memoryAtEnd > memoryAtWarmUp + kMemoryAllowance)
      report.fail("resident memory grew from " + mebibytes(memoryAtWarmUp) + " after warm-up to " +
                  mebibytes(memoryAtEnd) + " after " + std::to_string(report.frames) +
                  " frames (allowed: " + mebibytes(kMemoryAllowance) + ")");
    library.deinstantiate(instance);
  }
  output.release();
  for (CheckInputs& each : inputs) each.release();
  plugin.close();
}

}  // namespace vyxhost::validate
