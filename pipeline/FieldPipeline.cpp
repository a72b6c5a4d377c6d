#include "pipeline/FieldPipeline.h"

namespace pipeline {

bool FieldPipeline::build(const FieldSwitches& wanted) {
  switches = wanted;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  maxTextureSize = maxSize;
  // In the framework's long-standing order, so a failure stops at the same program.
  return buildFieldProgram(maskPass.maskProgram, kMaskFS) && buildFieldProgram(maskPass.blurProgram, kBlurFS) &&
         (!switches.motionField || motionPass.build()) && physicsPass.build() && stabPass.build() &&
         buildFieldProgram(maskPass.smoothProgram, kMaskSmoothFS) &&
         (!switches.genericInertia || inertiaPass.build());
}

void FieldPipeline::release() {
  for (PassUnit* pass : passes()) pass->release();
  // A size of 0 makes the next frame make its targets again.
  fieldWidth = fieldHeight = 0;
  lastTime = -1.0;
}

}  // namespace pipeline
