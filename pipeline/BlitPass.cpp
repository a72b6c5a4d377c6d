#include "pipeline/BlitPass.h"

namespace pipeline {

void drawBlit(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, GLuint src) {
  ffglex::ScopedProgramUse use(program.programId());
  ScopedUnitTexture source(0, src);
  program.setInt("src", 0);
  quad.draw();
}

bool BlitPass::ensure(int width, int height) {
  if (!program.isReady() && !buildFailed && !buildFieldProgram(program, kBlitFS)) buildFailed = true;
  return program.isReady() && ffglex::acquireShared(scaledTarget, width, height);
}

void BlitPass::release() {
  program.release();
  ffglex::releaseShared(scaledTarget);
  buildFailed = false;
}

}  // namespace pipeline
