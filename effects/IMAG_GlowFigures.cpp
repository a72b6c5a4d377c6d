#include "effects/IMAG_GlowFigures.h"

#include <algorithm>
#include <string>

namespace {

struct RangeParamSpec {
  const char* name;
  float minimum;
  float maximum;
  float defaultValue;
};

// The effect's own parameters, in the order the host lists them.
const RangeParamSpec kGlowFiguresParams[] = {
    {"Cols", 1.0f, 10.0f, 6.0f},   {"Rows", 1.0f, 4.0f, 2.0f},  {"Scale", 0.15f, 1.0f, 0.45f},
    {"Hue", 0.0f, 1.0f, 0.46f},    {"Cycle", 0.0f, 2.0f, 0.3f}, {"Glow", 0.0f, 1.0f, 0.9f},
    {"Line", 0.0f, 1.0f, 0.85f},   {"Volume_3D", 0.0f, 1.0f, 0.0f}, {"Mix", 0.0f, 1.0f, 1.0f},
};

const char* const kPassThroughFS = R"(
void main() {
  fragColor = texture(inputTexture, i_uv);
}
)";

// The host shows a parameter name with its underscores as spaces.
std::string displayNameOf(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

}  // namespace

IMAG_GlowFigures::IMAG_GlowFigures() : ffglqs::Effect(false) {
  for (const RangeParamSpec& spec : kGlowFiguresParams) {
    const std::uint32_t index = GetNumParamObjects();
    RegisterRangeParam(ffglqs::MakeRangeParam(spec.name, spec.defaultValue, {spec.minimum, spec.maximum}));
    SetParamDisplayName(index, displayNameOf(spec.name), false);
  }
  SetFragmentBody(kPassThroughFS);
}
