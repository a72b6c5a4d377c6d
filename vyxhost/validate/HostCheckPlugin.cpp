/*
 * Loads a plug-in, reads which parameters it has, and makes up values for them that host checks
 * can send. open() fills the parameter list and the input count, which the random methods and the
 * checks then rely on, and close() ends the library. Two free functions measure resident memory
 * and scale a check's length.
 */
#include "vyxhost/validate/HostCheckPlugin.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "vyxhost/validate/CheckSetup.h"

namespace vyxhost::validate {

namespace {

bool drivable(std::uint32_t type) { return type != FF_TYPE_TEXT && type != FF_TYPE_FILE && type != FF_TYPE_BUFFER; }

}  // namespace

bool HostCheckPlugin::open(const std::string& path, CheckReport& report) {
  module = openInitialisedPlugin(path, report);
  if (!module) return false;
  initialised = true;
  const FFResult count = module->parameterCount();
  if (hostkit::isFailure(count)) return report.fail("code 4 (parameter count) failed");
  for (std::uint32_t index = 0; index < static_cast<std::uint32_t>(count); ++index) {
    ParameterSpec spec;
    // The plug-in's own index is stored because skipped parameters make positions in specs differ
    // from it.
    spec.index = index;
    spec.type = static_cast<std::uint32_t>(module->parameterType(index));
    // The name may fill all 16 bytes without a terminator, so the read is bounded.
    if (const char* name = module->parameterName(index)) spec.name.assign(name, strnlen(name, 16));
    // Written as a negated comparison so that a NaN bound also falls back to 0 to 1, as a reversed
    // range does.
    if (hostkit::isFailure(module->range(index, &spec.minimum, &spec.maximum)) || !(spec.minimum <= spec.maximum)) {
      spec.minimum = 0.0f;
      spec.maximum = 1.0f;
    }
    if (drivable(spec.type)) specs.push_back(spec);
  }
  const FFResult most = module->capability(FF_CAP_MAXIMUM_INPUT_FRAMES);
  const FFResult least = module->capability(FF_CAP_MINIMUM_INPUT_FRAMES);
  const std::uint32_t maximum = hostkit::isFailure(most) ? 1u : static_cast<std::uint32_t>(most);
  const std::uint32_t minimum = hostkit::isFailure(least) ? 0u : static_cast<std::uint32_t>(least);
  // A maximum of 4 and minimum of 0 give 1 input, a minimum of 2 gives 2, a maximum and minimum of
  // 0 give none, and a minimum of 12 is capped at 8.
  inputs = std::min<std::uint32_t>(std::max(minimum, std::min(maximum, 1u)), 8u);
  return true;
}

// The library is deinitialised before it is unloaded; a second call finds no module and does
// nothing.
void HostCheckPlugin::close() {
  if (module && initialised) module->deinitialise();
  initialised = false;
  module.reset();
}

float HostCheckPlugin::randomValue(const ParameterSpec& spec, std::mt19937_64& random) const {
  switch (spec.type) {
    case FF_TYPE_BOOLEAN:
    case FF_TYPE_EVENT: return static_cast<float>(random() % 2);
    case FF_TYPE_OPTION:
    case FF_TYPE_INTEGER: {
      // Bounds are rounded inwards to whole numbers, so 0.5 to 3.7 draws from 1 to 3. The max()
      // keeps high from falling below low, which the distribution requires.
      const long low = std::lround(std::ceil(spec.minimum));
      const long high = std::max(low, std::lround(std::floor(spec.maximum)));
      return static_cast<float>(std::uniform_int_distribution<long>(low, high)(random));
    }
    default: return std::uniform_real_distribution<float>(spec.minimum, spec.maximum)(random);
  }
}

ParameterValues HostCheckPlugin::randomSettings(std::mt19937_64& random) const {
  ParameterValues values;
  for (const ParameterSpec& spec : specs) values.push_back({spec.index, randomValue(spec, random)});
  return values;
}

ParameterValues HostCheckPlugin::randomChange(std::mt19937_64& random) const {
  ParameterValues values;
  if (specs.empty()) return values;
  // Draws one to three changes. The same parameter may come up twice, and then the later value is
  // sent last.
  const int changes = 1 + static_cast<int>(random() % 3);
  for (int i = 0; i < changes; ++i) {
    const ParameterSpec& spec = specs[random() % specs.size()];
    values.push_back({spec.index, randomValue(spec, random)});
  }
  return values;
}

// Stops at the first refusal; values sent before it stay in force.
std::string HostCheckPlugin::send(hostkit::PluginInstance instance, const ParameterValues& values) const {
  for (const auto& [index, value] : values) {
    if (hostkit::isFailure(module->setParameterFloat(instance, index, value)))
      return "code 8 (set parameter " + std::to_string(index) + " to " + std::to_string(value) + ") failed";
  }
  return "";
}

// The second field of statm counts resident pages: 2,500 pages of 4,096 bytes give 10,240,000. If
// the file cannot be read the answer is 0.
std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t totalPages = 0, residentPages = 0;
  statm >> totalPages >> residentPages;
  return residentPages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

long stepsFor(int strictness, long atOne, long atTen) {
  // Strictness is clamped to 1 to 10 and mapped to 0 to 1. With 2 and 12 at the ends, strictness 4
  // gives a share of 1/3 and 3.63 steps, rounded to 4. atOne must not be 0, as it divides.
  const double share = (std::clamp(strictness, 1, 10) - 1) / 9.0;
  return std::lround(atOne * std::pow(static_cast<double>(atTen) / atOne, share));
}

}  // namespace vyxhost::validate
