#include "pipeline/MotionFieldPass.h"

#include <string>

#include "pipeline/PassSetUp.h"
#include "pipeline/ProgramText.h"

namespace pipeline {

namespace {

constexpr PassSampler kMotionSamplers[] = {{"inputTexture", kCurrentUnit, GL_RGBA8},
                                           {"prevTex", kHistoryUnit, GL_RGBA16F}};

// Both forms; `fullLayout` 0 x 0 for the full layout's program.
void drawMotionFrom(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                    const MotionInputs& inputs, Size fullLayout) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture input(kCurrentUnit, inputs.input);
  ScopedUnitTexture previous(kHistoryUnit, inputs.previous);
  setSamplerUnits(program, kMotionSamplers);
  program.setVec2("maxUV", inputs.maxUV.x, inputs.maxUV.y);
  program.setVec2("fieldTexel", inputs.fieldTexel.x, inputs.fieldTexel.y);
  program.setFloat("sens", inputs.sens);
  program.setFloat("decay", inputs.decay);
  program.setFloat("warm", inputs.warm);
  if (fullLayout.width > 0)
    program.setVec2("fullSize", static_cast<float>(fullLayout.width), static_cast<float>(fullLayout.height));
  quad.draw();
}

}  // namespace

const char* compactMotionSource() {
  static const std::string text =
      insertAfterVersionLine(kMotionFS, std::string("#define MOTION_COMPACT 1\n") + kCompactStabLayoutFS);
  return text.c_str();
}

void drawMotion(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                const MotionInputs& inputs) {
  drawMotionFrom(program, quad, out, inputs, {});
}

void drawCompactMotion(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                       const MotionInputs& inputs, Size fullLayout) {
  drawMotionFrom(program, quad, out, inputs, fullLayout);
}

bool MotionFieldPass::build(const PassBuildContext& context) {
  return !context.switches.motionField || build(context.sources.motion);
}

void MotionFieldPass::warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad, const PassWarmUpContext& context) {
  if (!context.switches.motionField || !context.switches.effectReadsMotion) return;
  warm.draw(program, quad, GL_RGBA16F, kMotionSamplers);
  if (context.output.compactStab && ensureCompactProgram()) warm.draw(compactProgram, quad, GL_RGBA16F, kMotionSamplers);
}

bool MotionFieldPass::ensureCompactProgram() {
  return buildFieldProgramOnce(compactProgram, compactMotionSource(), compactBuildFailed);
}

void MotionFieldPass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs, Size compactOf) {
  setActive(true);
  const MotionInputs motionInputs{inputs.input, motion.newest().texture(), inputs.maxUV, inputs.fieldTexel, inputs.sens,
                                  inputs.decay, motion.warmFlag()};
  if (compactOf.width > 0)
    drawCompactMotion(compactProgram, quad, motion.next(), motionInputs, compactOf);
  else
    drawMotion(program, quad, motion.next(), motionInputs);
  motion.flip();
}

void MotionFieldPass::setActive(bool on) {
  if (on) {
    // The history is from before the pause.
    if (!active) motion.clear();
  } else if (motion.warm > 0) {
    --motion.warm;
  }
  active = on;
}

void MotionFieldPass::release() {
  program.release();
  compactProgram.release();
  motion.release();
  active = false;
  compactBuildFailed = false;
}

}  // namespace pipeline
