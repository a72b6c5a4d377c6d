#pragma once
// Everything the frame driver keeps from one frame to the next: the pass
// units (each with its program and targets) and the frame clocks.
#include <array>
#include <string>

#include "diagnostics/PerfMonitor.h"
#include "pipeline/AnalysisView.h"
#include "pipeline/BlitPass.h"
#include "pipeline/DebrisSystem.h"
#include "pipeline/EchoHistoryPass.h"
#include "pipeline/InertiaPass.h"
#include "pipeline/MaskFieldPass.h"
#include "pipeline/MotionFieldPass.h"
#include "pipeline/PhysicsPass.h"
#include "pipeline/PrePass.h"
#include "pipeline/ProgramWarmUp.h"
#include "pipeline/RevealHistoryPass.h"
#include "pipeline/StabilisationPass.h"
#include "pipeline/StatePass.h"

namespace pipeline {

// Which optional fields an effect uses; fixed once its programs are built.
struct FieldSwitches {
  bool motionField = false;
  bool motionReveal = false;
  bool genericInertia = false;
  // The optional services an effect switched on, with their settings.
  EchoSettings echo;
  PreSettings pre;
  StateSettings state;
  // Draw with the general forms kept as references (the general main
  // program, the debris loop renderer) instead of the fast ones:
  // FX_REFERENCE_PATH, for equivalence tests.
  bool referencePath = false;
  // The effect's own code samples the motion field; without it the motion
  // pass runs only while a debris material is chosen.
  bool effectReadsMotion = true;
  // FX_DEBUG_VIEW: what the analysis sees is drawn instead of the effect.
  AnalysisView analysisView = AnalysisView::None;
};

// Fragment texts of the programs FieldPipeline::build makes, each paired with
// the field vertex shader. Tests swap one for a broken text.
struct FieldProgramSources {
  const char* mask = kMaskFS;
  const char* blur = kBlurFS;
  const char* motion = kMotionFS;
  const char* physics = physicsTwoStageSource();
  const char* stab = kStabFS;
  const char* maskSmooth = kMaskSmoothFS;
  const char* inertia = kInertiaFS;
  const char* echo = kEchoFS;
};

// The effect's own side programs, assembled by the effect from its code;
// used only when the service is switched on.
struct EffectPassSources {
  std::string vertex;
  std::string preFragment;
  std::string stateFragment;
};

struct FieldPipeline {
  // The programs the switches ask for, in a fixed order, stopping at the
  // first that fails to build. The reveal history and the blit are built on
  // first use. Needs the GL context current.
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

  std::array<PassUnit*, 12> passes() {
    return {&stabPass, &revealPass, &maskPass,  &motionPass, &physicsPass, &inertiaPass,
            &echoPass, &prePass,    &statePass, &blitPass,   &debris,      &analysisViewPass};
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

  // Frame interval from the host clock; lastTime < 0 means no previous frame.
  float frameDt = 1.0f / 60.0f;
  double lastTime = -1.0;
  // Bar clock: counts bar wraps so the beat clock keeps rising.
  float barCount = 0.0f;
  float lastBarPhase = 0.0f;

  // This instance's performance log; idle while the log is switched off.
  diagnostics::PerfMonitor perf;
};

}  // namespace pipeline
