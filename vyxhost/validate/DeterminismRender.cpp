/*
 * Renders a few parameter sets and writes one hash per set as a JSON line, so two processes can be
 * compared without exchanging pixels. runDeterminismRender() sets standard output aside, opens the
 * host, describes the plug-in through an instance of its own and calls renderSet() until a set
 * fails. The sets share one generator seeded from the settings, so the order of the draws decides
 * their values. readRenderHashes() reads the line back in the parent.
 */
#include "vyxhost/validate/DeterminismRender.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>

#include "vyxhost/validate/CheckHost.h"
#include "vyxhost/validate/FrameRig.h"
#include "vyxhost/validate/HostileValues.h"

namespace vyxhost::validate {

namespace {

constexpr int kRenderWidth = 96;
constexpr int kRenderHeight = 54;
constexpr int kFramesPerSet = 6;
constexpr double kFrameSeconds = 1.0 / 30;

// FNV-1a over the bytes of the pixels: equal pixels, equal hash.
std::uint64_t hashPixels(const std::vector<float>& pixels, std::uint64_t hash) {
  // Bytes are compared, not values: 0.0 and -0.0 give different hashes.
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels.data());
  for (std::size_t i = 0; i < pixels.size() * sizeof(float); ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
}

std::string hexText(std::uint64_t value) {
  char text[24];
  // Zero-padded to 16 digits, so each hash has the same length.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// A fresh instance per set, the same values every frame, host times from a
// fixed start.
bool renderSet(const CheckHost& host, const std::vector<ParameterInfo>& parameters, FrameRig& rig,
               std::mt19937_64& random, int set, RenderHashes& result, CheckReport& report) {
  hostkit::PluginInstance instance = host.createInstance(kRenderWidth, kRenderHeight, report);
  if (!instance) return false;
  hostkit::FrameSettings settings;
  for (const ParameterInfo& parameter : parameters)
    if (takesFloat(parameter)) settings.parameters.push_back({parameter.index, ordinaryValue(parameter, random)});
  // The usual 64-bit FNV-1a start value. The hash runs on through the frames of the set, so a
  // difference in any one of them shows.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  bool rendered = true;
  for (int frame = 0; frame < kFramesPerSet && rendered; ++frame) {
    // Computed from the indices, never from a clock: set 2, frame 3 is at 12.1 s and half-way
    // through the bar.
    settings.hostTime = 10.0 + set + frame * kFrameSeconds;
    settings.beat = BeatRecord{120.0f, static_cast<float>(frame) / kFramesPerSet};
    rendered = !hostkit::isFailure(rig.run(host.library(), instance, settings));
    ++result.frames;
    hash = hashPixels(rig.read(), hash);
  }
  // Comes before the test of `rendered`, so a refused frame does not leave the instance behind.
  host.destroyInstance(instance);
  if (!rendered) return report.fail("a frame of set " + std::to_string(set) + " was refused");
  result.hashes.push_back(hexText(hash));
  return true;
}

}  // namespace

int runDeterminismRender(const CheckSettings& settings) {
  std::fflush(stdout);
  // Keeps the real output for the result line; whatever the plug-in prints now goes to standard
  // error.
  const int reportFd = dup(STDOUT_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);

  RenderHashes result;
  CheckReport report;
  CheckHost host;
  if (host.open(settings.pluginPath, report)) {
    FrameRig rig;
    PluginDescription description;
    hostkit::PluginInstance describing = host.createInstance(kRenderWidth, kRenderHeight, report);
    if (describing && host.describe(describing, description, report)) {
      host.destroyInstance(describing);
      std::mt19937_64 random(settings.seed);
      // Integer division: strictness 5 gives 2 sets and 10 gives 4.
      const int sets = 1 + settings.strictness / 3;
      if (rig.create(kRenderWidth, kRenderHeight, settings.seed))
        for (int set = 0; set < sets && renderSet(host, description.parameters, rig, random, set, result, report);
             ++set) {
        }
    }
    // Needed when describing failed, which skips the call above.
    host.destroyInstance(describing);
    rig.release();
    // Last, because instances must be gone before the module is deinitialised.
    host.close();
  }
  // The line is written even if the host did not open, so the parent learns why.
  result.error = report.failedCall;
  std::fflush(stdout);
  const std::string line =
      nlohmann::json({{"hashes", result.hashes}, {"frames", result.frames}, {"error", result.error}})
          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
      "\n";
  // A partial write counts as a failure.
  const bool written = write(reportFd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  close(reportFd);
  return written ? 0 : 1;
}

bool readRenderHashes(const std::string& output, RenderHashes& hashes) {
  // Text before the last '{' is ignored, so the written object must stay flat, with no object
  // inside it.
  const std::size_t start = output.rfind('{');
  if (start == std::string::npos) return false;
  const nlohmann::json line = nlohmann::json::parse(output.substr(start), nullptr, false);
  if (!line.is_object() || !line.contains("hashes")) return false;
  hashes.hashes = line["hashes"].get<std::vector<std::string>>();
  hashes.frames = line.value("frames", 0L);
  hashes.error = line.value("error", std::string());
  return true;
}

}  // namespace vyxhost::validate
