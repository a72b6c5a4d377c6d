/*
 * Registers the effect's nine range parameters from a table, then passes its shader text and three
 * settings to the base class.
 */
#include "effects/IMAG_GlowFigures.h"

namespace {

struct RangeParamSpec {
  const char* name;
  float minimum;
  float maximum;
  float defaultValue;
};

// The effect's own parameters, in the order the host lists them.
const RangeParamSpec kGlowFiguresParams[] = {
    {"Cols", 1.0f, 10.0f, 6.0f}, {"Rows", 1.0f, 4.0f, 2.0f},      {"Scale", 0.15f, 1.0f, 0.45f},
    {"Hue", 0.0f, 1.0f, 0.46f},  {"Cycle", 0.0f, 2.0f, 0.3f},     {"Glow", 0.0f, 1.0f, 0.9f},
    {"Line", 0.0f, 1.0f, 0.85f}, {"Volume_3D", 0.0f, 1.0f, 0.0f}, {"Mix", 0.0f, 1.0f, 1.0f},
};

constexpr bool kWithStudio3D = true;
constexpr int kAutoMaterialLight = 6;  // "Auto" debris glows like the lines
constexpr int kMaskPresetPersonAlpha = 0;

}  // namespace

IMAG_GlowFigures::IMAG_GlowFigures() {
  for (const RangeParamSpec& spec : kGlowFiguresParams) {
    // MakeRangeParam takes the default before the range, while the table lists it last: "Cols"
    // passes 6, then {1, 10}.
    RegisterRangeParam(ffglqs::MakeRangeParam(spec.name, spec.defaultValue, {spec.minimum, spec.maximum}));
  }
  SetupEffect(kGlowFiguresFS, kWithStudio3D, kAutoMaterialLight, kMaskPresetPersonAlpha);
}
