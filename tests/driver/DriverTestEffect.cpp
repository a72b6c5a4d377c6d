#include "tests/driver/DriverTestEffect.h"

#include <memory>

namespace drivertest {

namespace {

// Mentions neither the body velocity nor the inertia functions, so the
// framework's generic inertia and motion reveal are compiled in.
const char* const kDriverTestFS = R"(
void main()
{
    vec2 uv0 = i_uv / maxUV;
    if (Show < 0.5) {
        fragColor = texture(inputTexture, i_uv);
    } else if (Show < 1.5) {
        fragColor = vec4(texture(maskField, uv0).rgb, 1.0);
    } else {
        fragColor = vec4(vec3(beatClock * 0.1), 1.0);
    }
}
)";

}  // namespace

DriverTestEffect::DriverTestEffect() {
  RegisterRangeParam(
      std::make_shared<ffglqs::ParamRange>("Show", FF_TYPE_STANDARD, 0.0f, ffglqs::ParamRange::Range{0.0f, 2.0f}));
  SetupEffect(kDriverTestFS, false, 0, 0);
}

void DriverTestEffect::setParam(const char* name, float value) {
  const std::shared_ptr<ffglqs::Param> param = FindParam(name);
  if (param) param->SetValue(value);
}

}  // namespace drivertest
