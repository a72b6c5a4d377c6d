/*
 * Builds a copy program and its shared target on demand, then draws one texture through a
 * fullscreen quad into the framebuffer and viewport bound at the call.
 */
#include "pipeline/BlitPass.h"

namespace pipeline {

namespace {
constexpr GLuint kBlitSourceUnit = 0;
// The scaled picture the main pass drew: a shared 8-bit target.
constexpr PassSampler kBlitSamplers[] = {{"src", kBlitSourceUnit, GL_RGBA8}};
}  // namespace

void drawBlit(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, GLuint src) {
  ffglex::ScopedProgramUse use(program.programId());
  ScopedUnitTexture source(kBlitSourceUnit, src);
  quad.draw();
}

bool BlitPass::ensure(int width, int height) {
  if (!program.isReady() && !buildFailed) {
    if (buildFieldProgram(program, kBlitFS))
      setSamplerUnitsOnce(program, kBlitSamplers);
    else
      buildFailed = true;
  }
  // The program is tested first, so no shared target is requested while there is nothing to draw
  // with.
  return program.isReady() && ffglex::acquireShared(scaledTarget, width, height);
}

void BlitPass::release() {
  program.release();
  ffglex::releaseShared(scaledTarget);
  buildFailed = false;
}

}  // namespace pipeline
