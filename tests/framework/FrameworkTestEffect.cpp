/*
 * Builds a test effect from its configuration. The effect's own parameters are registered first
 * and SetupEffect runs last, because it adds the common rows after them and leaves out the motion
 * block when Motion_Sens is already present.
 */
#include "tests/framework/FrameworkTestEffect.h"

namespace fxtest {

// A constant array needs no run-time initialisation, so static strings in other files can be built
// from it before main starts.
const char kPlainEffectCode[] = R"(
vec4 fxPre(vec2 p) { return vec4(p, 0.0, 1.0); }
vec4 fxState(vec2 p) { return vec4(p, 1.0, 1.0); }

void main()
{
    fragColor = safePM(srcPM(i_uv / maxUV));
}
)";

TestEffect::TestEffect(const TestEffectConfig& config) {
  for (const std::string& name : config.ownParams) {
    RegisterRangeParam(ffglqs::MakeRangeParam(name, 0.5f, {0.0f, 1.0f}));
  }
  if (config.enableState) EnableState();
  if (config.enablePre) EnablePre();
  if (config.historyCount > 0) EnableHistory(config.historyCount);
  SetupEffect(config.code, config.withStudio3D, config.autoMaterial, config.maskPreset);
}

std::vector<std::string> TestEffect::ParamNames() const {
  std::vector<std::string> names;
  for (const ParamRecord& record : Records()) names.push_back(record.name);
  return names;
}

}  // namespace fxtest
