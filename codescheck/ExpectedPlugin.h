#pragma once
// What the information record and the parameter list of the plug-in must say.
#include <cstdint>

namespace codescheck {

constexpr std::uint32_t kExpectedApiMajor = 2;
constexpr std::uint32_t kExpectedApiMinor = 1;
constexpr char kExpectedUniqueId[4] = {'Z', 'T', '6', '1'};
// The whole 16-byte field: the name, then NUL padding.
constexpr char kExpectedName[16] = "Vyx GlowFigures";
constexpr std::uint32_t kExpectedPluginType = 0;  // effect
constexpr std::uint64_t kExpectedParameterCount = 24;

}  // namespace codescheck
