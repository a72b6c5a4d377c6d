#include "pipeline/MotionFieldPass.h"

namespace pipeline {

void drawMotion(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                const MotionInputs& inputs) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture input(0, inputs.input);
  ScopedUnitTexture previous(1, inputs.previous);
  program.setInt("inputTexture", 0);
  program.setInt("prevTex", 1);
  program.setVec2("maxUV", inputs.maxUV.x, inputs.maxUV.y);
  program.setVec2("fieldTexel", inputs.fieldTexel.x, inputs.fieldTexel.y);
  program.setFloat("sens", inputs.sens);
  program.setFloat("decay", inputs.decay);
  program.setFloat("warm", inputs.warm);
  quad.draw();
}

void MotionFieldPass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs) {
  // The history is from before the pause: comparing against it would read
  // every change since then as this frame's motion.
  if (!active) motion.clear();
  active = true;
  drawMotion(program, quad, motion.next(),
             {inputs.input, motion.newest().texture(), inputs.maxUV, inputs.fieldTexel, inputs.sens, inputs.decay,
              motion.warmFlag()});
  motion.flip();
}

void MotionFieldPass::pause() {
  active = false;
  if (motion.warm > 0) --motion.warm;
}

void MotionFieldPass::release() {
  program.release();
  motion.release();
  active = false;
}

}  // namespace pipeline
