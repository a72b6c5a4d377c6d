#pragma once
// The built plug-in module, loaded once per test process with dlopen as a
// host loads it.
#include <gtest/gtest.h>

#include <string>

#include "hostkit/PluginLibrary.h"

namespace moduletest {

inline const hostkit::PluginLibrary& glowFigures() {
  static std::unique_ptr<hostkit::PluginLibrary> library = [] {
    std::string error;
    auto opened = hostkit::PluginLibrary::open(VYX_PLUGIN_PATH, &error);
    if (!opened) ADD_FAILURE() << error;
    return opened;
  }();
  if (!library) std::abort();
  return *library;
}

template <class Record>
std::uint64_t addressOf(Record* record) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(record));
}

// The effect's own parameters, which lead the host's list.
struct EffectParam {
  const char* name;
  const char* displayName;
  float minimum;
  float maximum;
  float defaultValue;
};

inline const EffectParam kEffectParams[] = {
    {"Cols", "Cols", 1.0f, 10.0f, 6.0f},    {"Rows", "Rows", 1.0f, 4.0f, 2.0f},
    {"Scale", "Scale", 0.15f, 1.0f, 0.45f}, {"Hue", "Hue", 0.0f, 1.0f, 0.46f},
    {"Cycle", "Cycle", 0.0f, 2.0f, 0.3f},   {"Glow", "Glow", 0.0f, 1.0f, 0.9f},
    {"Line", "Line", 0.0f, 1.0f, 0.85f},    {"Volume_3D", "Volume 3D", 0.0f, 1.0f, 0.0f},
    {"Mix", "Mix", 0.0f, 1.0f, 1.0f},
};

}  // namespace moduletest
