#pragma once
// What the host-state checks (gl-state, instances, sizes, soak) share: the
// plug-in loaded and initialised with its parameters read from it, random
// settings for any plug-in of the interface, and how long a check runs.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/PluginLibrary.h"
#include "vyxhost/validate/Check.h"

namespace vyxhost::validate {

struct ParameterSpec {
  std::uint32_t index = 0;
  std::uint32_t type = 0;
  std::string name;
  float minimum = 0.0f;
  float maximum = 1.0f;
};

// One value per parameter, sent with code 8 in index order.
using ParameterValues = std::vector<std::pair<std::uint32_t, float>>;

// The plug-in under test: loaded, initialised (code 34), its parameters read
// (codes 3, 4, 15, 53). close() ends the library's prototype (code 2).
class HostCheckPlugin {
 public:
  bool open(const std::string& path, CheckReport& report);
  void close();

  const hostkit::PluginLibrary& library() const { return *module; }
  // Parameters a frame can be driven with: text, file and buffer ones are left alone.
  const std::vector<ParameterSpec>& parameters() const { return specs; }
  // Inputs a host gives each frame: one when the plug-in takes any, never
  // fewer than it needs.
  std::uint32_t inputCount() const { return inputs; }

  // A value for every parameter, inside its range, from `random`.
  ParameterValues randomSettings(std::mt19937_64& random) const;
  // A few parameters changed, as a performer turns a knob.
  ParameterValues randomChange(std::mt19937_64& random) const;
  // Code 8 for each; the first failure's description, or "".
  std::string send(hostkit::PluginInstance instance, const ParameterValues& values) const;

 private:
  float randomValue(const ParameterSpec& spec, std::mt19937_64& random) const;

  std::unique_ptr<hostkit::PluginLibrary> module;
  std::vector<ParameterSpec> specs;
  std::uint32_t inputs = 1;
  bool initialised = false;
};

// Resident memory of this process in bytes (/proc/self/statm).
std::size_t residentBytes();

// Steps a check runs at `strictness`: `atOne` at 1, `atTen` at 10, geometric between.
long stepsFor(int strictness, long atOne, long atTen);

}  // namespace vyxhost::validate
