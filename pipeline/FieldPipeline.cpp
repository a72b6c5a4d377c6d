#include "pipeline/FieldPipeline.h"

namespace pipeline {

bool FieldPipeline::build(const FieldSwitches& wanted, const FieldProgramSources& sources) {
  switches = wanted;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  maxTextureSize = maxSize;
  // In the framework's long-standing order, so a failure stops at the same program.
  return buildFieldProgram(maskPass.maskProgram, sources.mask) &&
         buildFieldProgram(maskPass.blurProgram, sources.blur) &&
         (!switches.motionField || buildFieldProgram(motionPass.program, sources.motion)) &&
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
