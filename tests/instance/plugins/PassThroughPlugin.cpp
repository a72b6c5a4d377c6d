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

class PassThrough : public ffglqs::Effect {
 public:
  PassThrough() { SetFragmentBody(kPassThroughFS); }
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
