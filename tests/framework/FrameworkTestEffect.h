#pragma once
// A configurable FXBase effect for the framework's tests: its own parameter
// names, its code, the Enable calls and the SetupEffect arguments are chosen
// per case; the framework's switches are reachable through the class.
#include <string>
#include <vector>

#include "framework/FXBase.h"

namespace fxtest {

// A plain effect: samples its input, mentions neither the physics field nor
// the spring, and defines the pre and state entry points so that those passes
// can be switched on.
extern const char kPlainEffectCode[];

struct TestEffectConfig {
  std::vector<std::string> ownParams;  // ranged 0..1, default 0.5, registered in order
  std::string code = kPlainEffectCode;
  bool withStudio3D = true;
  int autoMaterial = 6;
  int maskPreset = 0;
  bool enableState = false;
  bool enablePre = false;
  int historyCount = 0;  // 0 = EnableHistory not called
};

class TestEffect : public FXBase {
 public:
  explicit TestEffect(const TestEffectConfig& config);

  std::vector<std::string> ParamNames() const;
  std::string MainSource() const { return ComposeMainFragmentSource(); }

  // The feature switches SetupEffect derives from the effect.
  using FXBase::autoMaterial;
  using FXBase::useGenericInertia;
  using FXBase::useMotionField;
  using FXBase::useMotionReveal;
};

}  // namespace fxtest
