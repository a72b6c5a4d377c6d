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

// The same pictures plus one per service. The pre picture is the target's
// own coordinate, with what the pass was told about its size in blue (1 when
// the pre target is as wide as the output). The state memory counts its
// passes and sums its intervals: each pass reads the one before.
const char* const kServiceTestFS = R"(
vec4 fxPre(vec2 p)
{
    return vec4(p, preTexel.x * resolution.x, 1.0);
}

vec4 fxState(vec2 p)
{
    vec4 previous = stateCell(p);
    return vec4(previous.r + stateDt, previous.g + 1.0, float(stateIter), 1.0);
}

void main()
{
    vec2 uv0 = i_uv / maxUV;
    if (Show < 0.5) {
        fragColor = texture(inputTexture, i_uv);
    } else if (Show < 1.5) {
        fragColor = vec4(texture(maskField, uv0).rgb, 1.0);
    } else if (Show < 2.5) {
        fragColor = vec4(vec3(beatClock * 0.1), 1.0);
    } else if (Show < 3.5) {
        fragColor = echoAt(int(uv0.x * 4.0), uv0);
    } else if (Show < 4.5) {
        fragColor = uv0.x < 0.5 ? vec4(echoAge.xyz, 1.0) : vec4(echoAge.w, float(echoCount) / 4.0, 0.0, 1.0);
    } else if (Show < 5.5) {
        fragColor = vec4(preAt(uv0).rgb, 1.0);
    } else {
        fragColor = vec4(stateCell(uv0).g / 16.0, stateDt * 10.0, stateTexel.x * 32.0, 1.0);
    }
}
)";

}  // namespace

DriverTestEffect::DriverTestEffect(const DriverServices& services) {
  const float lastShow = static_cast<float>(services.any() ? Show::StateMemory : Show::BeatClock);
  RegisterRangeParam(
      std::make_shared<ffglqs::ParamRange>("Show", FF_TYPE_STANDARD, 0.0f, ffglqs::ParamRange::Range{0.0f, lastShow}));
  if (services.delayParameter) RegisterRangeParam(ffglqs::MakeRangeParam("Delay", 0.25f, {0.0f, 1.0f}));
  if (services.echoCount > 0) EnableHistory(services.echoCount, 0.5f, services.echoDelay);
  if (services.pre) EnablePre();
  if (services.state) EnableState(1.0f, services.stateIterations);
  SetupEffect(services.any() ? kServiceTestFS : kDriverTestFS, false, 0, 0);
}

void DriverTestEffect::setParam(const char* name, float value) {
  const std::shared_ptr<ffglqs::Param> param = FindParam(name);
  if (param) param->SetValue(value);
}

}  // namespace drivertest
