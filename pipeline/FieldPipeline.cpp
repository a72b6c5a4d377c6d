#include "pipeline/FieldPipeline.h"

namespace pipeline {

bool FieldPipeline::build(const FieldSwitches& wanted, const FieldProgramSources& sources,
                          const EffectPassSources& effectPasses) {
  switches = wanted;
  debris.useLoopRenderer(wanted.referencePath);
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  maxTextureSize = maxSize;
  // In the framework's long-standing order, so a failure stops at the same program.
  return maskPass.build(sources.mask, sources.blur) && (!switches.motionField || motionPass.build(sources.motion)) &&
         (!switches.state.on || statePass.build(effectPasses.vertex, effectPasses.stateFragment)) &&
         (!switches.pre.on || prePass.build(effectPasses.vertex, effectPasses.preFragment)) &&
         (switches.echo.count <= 0 || echoPass.build(sources.echo)) && physicsPass.build(sources.physics) &&
         stabPass.build(sources.stab) && maskPass.buildSmoothing(sources.maskSmooth) &&
         (!switches.genericInertia || inertiaPass.build(sources.inertia));
}

void FieldPipeline::release() {
  for (PassUnit* pass : passes()) pass->release();
  perf.release();
  // A size of 0 makes the next frame make its targets again.
  fieldWidth = fieldHeight = 0;
}

void FieldPipeline::warmUp(ffglex::FullscreenQuad& quad, ProgramWarmUp& warm, const FieldWarmUp& output) {
  // The compact layout runs only when the stabilisation and the mask
  // extraction both have their compact programs.
  const bool compact = output.compactStab && stabPass.ensureCompactProgram() && maskPass.ensureCompactProgram();
  stabPass.warmUp(warm, quad, output.resamplingStab, compact);
  maskPass.warmUp(warm, quad, compact);
  // Without an effect that reads it, the motion field waits for debris.
  if (switches.motionField && switches.effectReadsMotion) motionPass.warmUp(warm, quad, output.compactStab);
  physicsPass.warmUp(warm, quad);
  // The once-per-frame low-pass runs for big outputs only.
  if (switches.genericInertia && output.bigOutput) inertiaPass.warmUp(warm, quad);
}

bool FieldPipeline::ensureFieldTargets(int width, int height) {
  const bool resized = fieldWidth != width || fieldHeight != height;
  const bool made = maskPass.ensure(width, height) && (!switches.motionField || motionPass.ensure(width, height)) &&
                    physicsPass.ensure(width, height) &&
                    (!switches.genericInertia || inertiaPass.ensure(width, height));
  if (!made) {
    fieldWidth = fieldHeight = 0;
    return false;
  }
  if (resized) {
    // The spring's clock starts again with its history.
    lastTime = -1.0;
    fieldWidth = width;
    fieldHeight = height;
  }
  return true;
}

}  // namespace pipeline
