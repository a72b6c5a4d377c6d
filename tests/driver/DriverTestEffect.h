#pragma once
// An effect on FXBase built into the test binary, so whole frames run through
// the real frame driver in-process while the tests can look at its pass state.
// Its "Show" parameter picks what the main program draws.
#include <memory>
#include <string>
#include <vector>

#include "framework/FXBase.h"

namespace drivertest {

// The picture the main program draws. The last four need the matching
// service switched on.
enum class Show {
  Input = 0,
  MaskField = 1,
  BeatClock = 2,
  EchoFrames = 3,  // four columns, echoTex0 to echoTex3 at the same uv
  EchoAges = 4,    // left half (echoAge.xyz, 1), right half (echoAge.w, echoCount / 4, 0, 1)
  PrePicture = 5,  // preTex at uv
  StateMemory = 6  // (passes so far / 16, stateDt x 10, stateTexel.x x 32, 1) of the newest memory
};

// Optional services the effect switches on; none by default, and then the
// effect is exactly the plain one.
struct DriverServices {
  int echoCount = 0;
  float echoDelay = 0.1f;
  bool delayParameter = false;  // a "Delay" parameter, 0..1 s, default 0.25 s
  bool pre = false;
  bool state = false;
  int stateIterations = 1;
  bool any() const { return echoCount > 0 || pre || state; }
  // Every service on: four echo frames, the pre-pass and two state passes.
  static DriverServices all() {
    DriverServices services;
    services.echoCount = 4;
    services.pre = true;
    services.state = true;
    services.stateIterations = 2;
    return services;
  }
};

class DriverTestEffect : public FXBase {
 public:
  explicit DriverTestEffect(const DriverServices& services = {});

  void setParam(const char* name, float value);
  void setShow(Show show) { setParam("Show", static_cast<float>(show)); }

  // The pass units the tests look at, through their own interfaces.
  const pipeline::FieldPipeline& fields() const { return Fields(); }
  // Marks the reveal history's program as failed, as the driver does when
  // its build on first use fails; the pipeline is this effect's own.
  void failRevealHistoryBuild() { const_cast<pipeline::FieldPipeline&>(Fields()).revealPass.markBuildFailedForTest(); }
  // The debris system, for tests that place pieces or break its programs.
  pipeline::DebrisSystem& debris() { return const_cast<pipeline::FieldPipeline&>(Fields()).debris; }
  // Size of the scaled main-pass target, 0 x 0 while the main pass never drew scaled.
  int scaledWidth() const { return Fields().blitPass.holdsTarget() ? Fields().blitPass.target().getWidth() : 0; }
  int scaledHeight() const { return Fields().blitPass.holdsTarget() ? Fields().blitPass.target().getHeight() : 0; }
};

}  // namespace drivertest
