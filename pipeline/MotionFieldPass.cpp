/*
 * Draws a motion field from the current picture and the field before it, keeping the fields in a
 * pair that swaps after each draw. MotionFieldPass decides whether the history still counts and
 * which of two programs runs; MotionProgram binds the inputs and sets the uniforms. A skipped
 * frame marks the pass inactive, and the next draw then starts from a cleared history.
 */
#include "pipeline/MotionFieldPass.h"

#include <string>

#include "pipeline/PassSetUp.h"
#include "pipeline/ProgramText.h"

namespace pipeline {

namespace {

constexpr PassSampler kMotionSamplers[] = {{"inputTexture", kCurrentUnit, GL_RGBA8},
                                           {"prevTex", kHistoryUnit, GL_RGBA16F}};

}  // namespace

const char* compactMotionSource() {
  // Assembled on the first call and kept, so the returned pointer stays good afterwards. The added
  // text goes below the version line because GLSL wants #version first.
  static const std::string text =
      insertAfterVersionLine(kMotionFS, std::string("#define MOTION_COMPACT 1\n") + kCompactStabLayoutFS);
  return text.c_str();
}

MotionProgram::MotionProgram(const char* name) : FieldProgram(name, kMotionSamplers) {}

void MotionProgram::resolveUniforms(const ffglex::ShaderProgram& program) {
  ffglex::resolveUniforms(program, {{uniforms.maxUV, "maxUV"},
                                    {uniforms.fieldTexel, "fieldTexel"},
                                    {uniforms.sens, "sens"},
                                    {uniforms.decay, "decay"},
                                    {uniforms.warm, "warm"},
                                    {uniforms.fullSize, "fullSize"}});
}

void MotionProgram::drawFrom(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const MotionInputs& inputs,
                             Size fullLayout) const {
  ScopedTargetPass pass(program(), out);
  ScopedUnitTexture input(kCurrentUnit, inputs.input);
  ScopedUnitTexture previous(kHistoryUnit, inputs.previous);
  uniforms.maxUV.set(inputs.maxUV.x, inputs.maxUV.y);
  uniforms.fieldTexel.set(inputs.fieldTexel.x, inputs.fieldTexel.y);
  uniforms.sens.set(inputs.sens);
  uniforms.decay.set(inputs.decay);
  uniforms.warm.set(inputs.warm);
  // Only the compact text has fullSize; draw() hands over an empty size, which skips it.
  if (fullLayout.width > 0)
    uniforms.fullSize.set(static_cast<float>(fullLayout.width), static_cast<float>(fullLayout.height));
  quad.draw();
}

bool MotionFieldPass::build(const PassBuildContext& context) {
  // An effect without the motion field reports success with nothing built.
  return !context.switches.motionField || build(context.sources.motion);
}

void MotionFieldPass::warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad, const PassWarmUpContext& context) {
  if (!context.switches.motionField || !context.switches.effectReadsMotion) return;
  warm.draw(program, quad, GL_RGBA16F);
  // The output is tested first, so the compact program is not compiled where it is not needed; a
  // failed build only skips this draw.
  if (context.output.compactStab && ensureCompactProgram()) warm.draw(compactProgram, quad, GL_RGBA16F);
}

bool MotionFieldPass::ensureCompactProgram() {
  return compactProgram.buildOnce(compactMotionSource(), compactBuildFailed);
}

void MotionFieldPass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs, Size compactOf) {
  // The history is from before the pause.
  if (!active) motion.clear();
  active = true;
  // Gathered after any clear, so the warm flag is that of the restarted history.
  const MotionInputs motionInputs{inputs.input, motion.newest().texture(), inputs.maxUV, inputs.fieldTexel, inputs.sens,
                                  inputs.decay, motion.warmFlag()};
  // The compact program is not checked here: ensureCompactProgram() must have returned true before
  // a size is passed.
  if (compactOf.width > 0)
    compactProgram.drawCompact(quad, motion.next(), motionInputs, compactOf);
  else
    program.draw(quad, motion.next(), motionInputs);
  motion.flip();
}

void MotionFieldPass::skipFrame() {
  if (motion.warm > 0) --motion.warm;
  active = false;
}

void MotionFieldPass::release() {
  program.release();
  compactProgram.release();
  motion.release();
  active = false;
  compactBuildFailed = false;
}

}  // namespace pipeline
