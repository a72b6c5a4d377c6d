// A test plug-in whose fragment code does not compile, so that creating an
// instance fails in the middle of its GL set-up.
#include "host/PluginRegistration.h"
#include "host/QuickstartEffect.h"

namespace {

constexpr const char* kBrokenFS = R"(
void main() {
  fragColor = texture(inputTexture, i_uv) * undeclaredGain;
}
)";

class BrokenShader : public ffglqs::Effect {
 public:
  BrokenShader() { SetFragmentBody(kBrokenFS); }
};

PluginRegistrationData brokenRegistration() {
  PluginRegistrationData data;
  data.factory = FactoryFor<BrokenShader>;
  data.uniqueId = "TBRK";
  data.name = "Test Broken Shader";
  return data;
}

const PluginRegistration registration(brokenRegistration());

}  // namespace
