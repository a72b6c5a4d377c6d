#include "pipeline/FieldPipeline.h"

namespace pipeline {

bool FieldPipeline::build(const FieldSwitches& wanted, const FieldProgramSources& sources,
                          const EffectPassSources& effectPasses) {
  switches = wanted;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  maxTextureSize = maxSize;
  const PassBuildContext context{switches, sources, effectPasses};
  for (PassUnit* pass : passes()) {
    if (!pass->build(context)) return false;
  }
  return true;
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
  const PassWarmUpContext context{switches, output, compact};
  for (PassUnit* pass : passes()) pass->warmUp(warm, quad, context);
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
    clocks.lastTime = -1.0;
    fieldWidth = width;
    fieldHeight = height;
  }
  return true;
}

}  // namespace pipeline
