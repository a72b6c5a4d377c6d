#pragma once
// An effect on FXBase built into the test binary, so whole frames run through
// the real frame driver in-process while the tests can look at its pass state.
// Its "Show" parameter picks what the main program draws.
#include <memory>
#include <string>
#include <vector>

#include "framework/FXBase.h"

namespace drivertest {

enum class Show { Input = 0, MaskField = 1, BeatClock = 2 };

class DriverTestEffect : public FXBase {
 public:
  DriverTestEffect();

  void setParam(const char* name, float value);
  void setShow(Show show) { setParam("Show", static_cast<float>(show)); }

  // Pass state the tests look at.
  using FXBase::barCount;
  using FXBase::blitProgram;
  using FXBase::fieldHeight;
  using FXBase::frameDt;
  using FXBase::maskFieldIndex;
  using FXBase::maskFieldTargets;
  using FXBase::maskFieldWarm;
  using FXBase::motionTargets;
  using FXBase::motionWarm;
  using FXBase::physLastTime;
  using FXBase::physTargets;
  using FXBase::physWarm;
  using FXBase::physVelTargets;
  using FXBase::revealIndex;
  using FXBase::revealTargets;
  using FXBase::scaledHeight;
  using FXBase::scaledTarget;
  using FXBase::scaledWidth;
  using FXBase::stabActive;
  using FXBase::stabIndex;
  using FXBase::stabTargets;
  using FXBase::stabWarm;
};

}  // namespace drivertest
