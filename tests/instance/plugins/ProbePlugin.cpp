// A test plug-in whose picture is its standard uniforms: on a 2x1 float
// output, texel 0 holds (time, deltaTime, frame, 1) and texel 1 holds
// (resolution, bpm, phase), so a host reads back exactly what the frame
// clock and the host records sent.
#include "host/PluginRegistration.h"
#include "host/QuickstartEffect.h"

namespace {

constexpr const char* kProbeFS = R"(
void main() {
  if (gl_FragCoord.x < 1.0)
    fragColor = vec4(time, deltaTime, float(frame), 1.0);
  else
    fragColor = vec4(resolution, bpm, phase);
}
)";

class UniformProbe : public ffglqs::Effect {
 public:
  UniformProbe() { SetFragmentBody(kProbeFS); }
};

PluginRegistrationData probeRegistration() {
  PluginRegistrationData data;
  data.factory = FactoryFor<UniformProbe>;
  data.uniqueId = "TPRB";
  data.name = "Test Uniform Probe";
  return data;
}

const PluginRegistration registration(probeRegistration());

}  // namespace
