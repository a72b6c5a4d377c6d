#include "pipeline/FieldPipeline.h"

namespace pipeline {

bool FieldPipeline::build(const FieldSwitches& wanted, const FieldProgramSources& sources,
                          const EffectPassSources& effectPasses) {
  switches = wanted;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  maxTextureSize = maxSize;
  // In the framework's long-standing order, so a failure stops at the same program.
  return buildFieldProgram(maskPass.maskProgram, sources.mask) &&
         buildFieldProgram(maskPass.blurProgram, sources.blur) &&
         (!switches.motionField || buildFieldProgram(motionPass.program, sources.motion)) &&
         (!switches.state.on || statePass.program.compile(effectPasses.vertex, effectPasses.stateFragment)) &&
         (!switches.pre.on || prePass.program.compile(effectPasses.vertex, effectPasses.preFragment)) &&
         (switches.echo.count <= 0 || buildFieldProgram(echoPass.program, sources.echo)) &&
         buildFieldProgram(physicsPass.program, sources.physics) && buildFieldProgram(stabPass.program, sources.stab) &&
         buildFieldProgram(maskPass.smoothProgram, sources.maskSmooth) &&
         (!switches.genericInertia || buildFieldProgram(inertiaPass.program, sources.inertia));
}

void FieldPipeline::release() {
  for (PassUnit* pass : passes()) pass->release();
  perf.release();
  // A size of 0 makes the next frame make its targets again.
  fieldWidth = fieldHeight = 0;
}

}  // namespace pipeline
