#pragma once
// A configurable FXBase effect for the framework's tests: its own parameter
// names, its code, the Enable calls and the SetupEffect arguments are chosen
// per case; the framework's members are reachable through the class.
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

  using FXBase::BuildFrameworkPrograms;
  using FXBase::DefaultProgramSources;

  using FXBase::autoMaterial;
  using FXBase::useGenericInertia;
  using FXBase::useMotionField;
  using FXBase::useMotionReveal;
  using FXBase::useState;
  using FXBase::usePre;
  using FXBase::echoCount;
  using FXBase::preCode;
  using FXBase::stateCode;

  using FXBase::blurProgram;
  using FXBase::echoProgram;
  using FXBase::inertiaProgram;
  using FXBase::maskProgram;
  using FXBase::maskSmoothProgram;
  using FXBase::motionProgram;
  using FXBase::physicsProgram;
  using FXBase::preProgram;
  using FXBase::stabProgram;
  using FXBase::stateProgram;
  using FXBase::historyProgram;
  using FXBase::blitProgram;
  using FXBase::debrisSimProgram;

  using FXBase::maskScratch;
  using FXBase::echoTargets;
  using FXBase::debrisState;
  using FXBase::inertiaTarget;
  using FXBase::scaledTarget;
  using FXBase::debrisFxTarget;
  using FXBase::stabWidth;
  using FXBase::stabHeight;
  using FXBase::scaledWidth;
  using FXBase::scaledHeight;
  using FXBase::stabActive;
  using FXBase::revealActive;
  using FXBase::echoWriteIndex;
  using FXBase::echoWidth;
  using FXBase::echoHeight;
  using FXBase::echoLastCapture;
  using FXBase::stateLastTime;
  using FXBase::stateWidth;
  using FXBase::stateHeight;
  using FXBase::preWidth;
  using FXBase::preHeight;
  using FXBase::debrisWidth;
  using FXBase::debrisHeight;
  using FXBase::blitFailed;
  using FXBase::historyFailed;
  using FXBase::debrisBuildFailed;
  using FXBase::fieldWidth;
  using FXBase::fieldHeight;
  using FXBase::maskFieldIndex;
  using FXBase::maskFieldWarm;
  using FXBase::stabWarm;
  using FXBase::revealWarm;
  using FXBase::motionWarm;
  using FXBase::physWarm;
  using FXBase::physLastTime;
  using FXBase::frameDt;
  using FXBase::barCount;
  using FXBase::lastBarPhase;
  using FXBase::stateDt;
  using FXBase::perfActive;
  using FXBase::perfQueries;
  using FXBase::perfQueriesCreated;
  using FXBase::perfPending;
};

}  // namespace fxtest
