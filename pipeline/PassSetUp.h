#pragma once
// What the pass units are built and warmed up from: the effect's switches,
// the framework's program texts and the effect's own side programs. Every
// pass reads the same context, so the pipeline builds and warms them up in
// one loop (FieldPipeline.cpp).
#include <string>

#include "pipeline/AnalysisView.h"
#include "pipeline/EchoHistoryPass.h"
#include "pipeline/InertiaPass.h"
#include "pipeline/MaskFieldPass.h"
#include "pipeline/MotionFieldPass.h"
#include "pipeline/PhysicsPass.h"
#include "pipeline/PrePass.h"
#include "pipeline/ProgramWarmUp.h"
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

// What PassUnit::build reads.
struct PassBuildContext {
  const FieldSwitches& switches;
  const FieldProgramSources& sources;
  const EffectPassSources& effectPasses;
};

// What PassUnit::warmUp reads: the switches, the output the first frames
// draw, and whether they take the compact stabilisation (both its programs
// and the compact mask extraction built).
struct PassWarmUpContext {
  const FieldSwitches& switches;
  const FieldWarmUp& output;
  bool compact = false;
};

}  // namespace pipeline
