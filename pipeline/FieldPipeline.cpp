#include "pipeline/FieldPipeline.h"

namespace pipeline {

bool FieldPipeline::build(const FieldSwitches& wanted, const FieldProgramSources& sources,
                          const EffectPassSources& effectPasses) {
  switches = wanted;
  debris.loopRenderer = wanted.referencePath;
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

void FieldPipeline::warmUp(ffglex::FullscreenQuad& quad, ProgramWarmUp& warm, const FieldWarmUp& output) {
  // The input (the host's or the stabilised copy) and the reveal history are
  // 8-bit; the analysis fields are half floats.
  // Frames at full render scale stabilise texel for texel, scaled ones resample.
  if (output.resamplingStab || !stabPass.ensureTexelProgram()) {
    warm.draw(stabPass.program, quad, GL_RGBA8, {{"inputTexture", GL_RGBA8}, {"prevTex", GL_RGBA8}});
  } else {
    warm.draw(stabPass.texelProgram, quad, GL_RGBA8, {{"inputTexture", GL_RGBA8}, {"prevTex", GL_RGBA8}});
  }
  warm.draw(maskPass.maskProgram, quad, GL_RGBA16F, {{"inputTexture", GL_RGBA8}});
  if (output.compactStab && stabPass.ensureCompactProgram() && maskPass.ensureCompactProgram()) {
    warm.draw(stabPass.compactProgram, quad, GL_RGBA8, {{"inputTexture", GL_RGBA8}, {"prevTex", GL_RGBA8}});
    warm.draw(maskPass.compactMaskProgram, quad, GL_RGBA16F, {{"inputTexture", GL_RGBA8}});
  }
  warm.draw(maskPass.blurProgram, quad, GL_RGBA16F, {{"src", GL_RGBA16F}});
  warm.draw(maskPass.smoothProgram, quad, GL_RGBA16F, {{"curTex", GL_RGBA16F}, {"prevTex", GL_RGBA16F}});
  // Without an effect that reads it, the motion field waits for debris.
  if (switches.motionField && switches.effectReadsMotion) {
    warm.draw(motionPass.program, quad, GL_RGBA16F, {{"inputTexture", GL_RGBA8}, {"prevTex", GL_RGBA16F}});
    if (output.compactStab && motionPass.ensureCompactProgram()) {
      warm.draw(motionPass.compactProgram, quad, GL_RGBA16F, {{"inputTexture", GL_RGBA8}, {"prevTex", GL_RGBA16F}});
    }
  }
  // The physics field's usual form; the two-stage form only if that is not to be had.
  if (physicsPass.ensureOneDrawPrograms()) {
    warm.draw(physicsPass.gradientProgram, quad, GL_RGBA16F, {{"fieldTex", GL_RGBA16F}, {"physVTex", GL_RGBA16F}});
    warm.drawIntoTwo(
        physicsPass.oneDrawProgram, quad,
        {{"fieldTex", GL_RGBA16F}, {"physTex", GL_RGBA16F}, {"physVTex", GL_RGBA16F}, {"gradTex", GL_RGBA16F}});
  } else {
    warm.draw(physicsPass.program, quad, GL_RGBA16F,
              {{"fieldTex", GL_RGBA16F}, {"physTex", GL_RGBA16F}, {"physVTex", GL_RGBA16F}});
  }
  // The once-per-frame low-pass runs for big outputs only.
  if (switches.genericInertia && output.bigOutput)
    warm.draw(inertiaPass.program, quad, GL_RGBA16F, {{"physTex", GL_RGBA16F}});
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
