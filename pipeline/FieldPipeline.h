#pragma once
// Everything the frame driver keeps from one frame to the next: the pass
// units (each with its program and targets) and the frame clocks.
#include <array>

#include "diagnostics/PerfMonitor.h"
#include "pipeline/AnalysisView.h"
#include "pipeline/BlitPass.h"
#include "pipeline/DebrisSystem.h"
#include "pipeline/EchoHistoryPass.h"
#include "pipeline/InertiaPass.h"
#include "pipeline/MaskFieldPass.h"
#include "pipeline/MotionFieldPass.h"
#include "pipeline/PassSetUp.h"
#include "pipeline/PhysicsPass.h"
#include "pipeline/PrePass.h"
#include "pipeline/ProgramWarmUp.h"
#include "pipeline/RevealHistoryPass.h"
#include "pipeline/StabilisationPass.h"
#include "pipeline/StatePass.h"

namespace pipeline {

// What one frame leaves for the next.
struct FrameClocks {
  // The frame interval from the host clock; lastTime < 0 means no previous
  // frame. Written by the "fields" group once the motion field is drawn; read
  // by that frame's physics and debris, and by the next frame's "stab" (blend
  // floor, reveal decay) and motion field (its decay), which run before this
  // frame's interval is known. A new field size starts the clock again.
  float frameDt = 1.0f / 60.0f;
  double lastTime = -1.0;
  // The bar clock: counts bar wraps so that the beat clock keeps rising.
  // Written and read at the start of each frame (advanceBarClock).
  float barCount = 0.0f;
  float lastBarPhase = 0.0f;
};

struct FieldPipeline {
  // The programs the switches ask for, pass by pass in the order of
  // passes(), stopping at the first that fails to build. The reveal history,
  // the blit, the analysis view and debris are built on first use. Needs the
  // GL context current.
  bool build(const FieldSwitches& wanted, const FieldProgramSources& sources = {},
             const EffectPassSources& effectPasses = {});
  // Every program and target; safe to call twice and on what was never made.
  void release();
  // Every analysis field at this size; a pass whose targets are missing or of
  // another size makes them anew (cleared) and restarts its history. False,
  // with the field size forgotten, when one cannot be made.
  bool ensureFieldTargets(int width, int height);
  // One warm-up draw of each built program a frame of this output runs
  // (ProgramWarmUp.h), with the formats the frame reads and writes.
  void warmUp(ffglex::FullscreenQuad& quad, ProgramWarmUp& warm, const FieldWarmUp& output);

  // Every pass unit, in the order their programs are built: the framework's
  // long-standing order, which says which programs exist when one fails.
  std::array<PassUnit*, 12> passes() {
    return {&maskPass, &motionPass,  &statePass,  &prePass,  &echoPass, &physicsPass,
            &stabPass, &inertiaPass, &revealPass, &blitPass, &debris,   &analysisViewPass};
  }

  FieldSwitches switches;
  // The driver's largest texture side, read when the programs are built.
  int maxTextureSize = 0;

  StabilisationPass stabPass;
  RevealHistoryPass revealPass;
  MaskFieldPass maskPass;
  MotionFieldPass motionPass;
  PhysicsPass physicsPass;
  InertiaPass inertiaPass;
  EchoHistoryPass echoPass;
  PrePass prePass;
  StatePass statePass;
  BlitPass blitPass;
  // Built on the first frame of an FX_DEBUG_VIEW process only.
  AnalysisViewPass analysisViewPass;
  // Dormant (no GL object) until the first frame that wants debris.
  DebrisSystem debris;

  // Size of every analysis field; 0 until the first frame.
  int fieldWidth = 0;
  int fieldHeight = 0;

  FrameClocks clocks;

  // This instance's performance log; idle while the log is switched off.
  diagnostics::PerfMonitor perf;
};

}  // namespace pipeline
