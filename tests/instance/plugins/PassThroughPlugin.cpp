// A test plug-in that is nothing but the default render step: its fragment
// code samples the input where the scaffold's vertex shader points it.
#include "host/PluginRegistration.h"
#include "host/QuickstartEffect.h"

namespace {

constexpr const char* kPassThroughFS = R"(
void main() {
  fragColor = texture(inputTexture, i_uv);
}
)";

// Unused by the shader; they give a host parameters of two kinds to query and set.
class PassThrough : public ffglqs::Effect {
 public:
  PassThrough() {
    RegisterRangeParam(ffglqs::MakeRangeParam("Gain", 6.0f, {1.0f, 10.0f}));
    RegisterOptionParam(ffglqs::MakeOptionParam("Mode", {{"A", 0.0f}, {"B", 1.0f}, {"C", 2.0f}}, 2));
    SetFragmentBody(kPassThroughFS);
  }
};

PluginRegistrationData passThroughRegistration() {
  PluginRegistrationData data;
  data.factory = FactoryFor<PassThrough>;
  data.uniqueId = "TPAS";
  data.name = "Test Pass Through";
  return data;
}

const PluginRegistration registration(passThroughRegistration());

}  // namespace
