#pragma once
// The plug-in modules the instance tests drive. Paths come from the build
// (compile definitions of the test binaries).
#include <ostream>

namespace instancetest {

struct PluginModule {
  const char* name;
  const char* path;
  // Its picture is the input, pixel for pixel: tests may compare output with input.
  bool drawsInputUnchanged;
};

inline void PrintTo(const PluginModule& module, std::ostream* out) { *out << module.name; }

// The plug-in itself, and a test plug-in that is nothing but the default
// render step with a fragment body that samples the input at i_uv.
inline constexpr PluginModule kGlowFiguresModule{"GlowFigures", VYX_GLOWFIGURES_PATH, false};
inline constexpr PluginModule kPassThroughModule{"PassThrough", VYX_PASSTHROUGH_PLUGIN_PATH, true};
inline constexpr PluginModule kAllModules[] = {kGlowFiguresModule, kPassThroughModule};

}  // namespace instancetest
