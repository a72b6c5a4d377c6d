#include "pipeline/RevealHistoryPass.h"

namespace pipeline {

void drawRevealHistory(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                       const RevealHistoryInputs& inputs) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture current(0, inputs.current);
  ScopedUnitTexture previous(1, inputs.previous);
  ScopedUnitTexture history(2, inputs.history);
  program.setInt("curTex", 0);
  program.setInt("prevTex", 1);
  program.setInt("histTex", 2);
  program.setVec2("texel", inputs.texel.x, inputs.texel.y);
  program.setFloat("thr", inputs.thr);
  program.setFloat("decay", inputs.decay);
  program.setFloat("warm", inputs.warm);
  quad.draw();
}

bool RevealHistoryPass::ensure(int width, int height) {
  if (!program.isReady() && !buildFailed && !buildFieldProgram(program, kHistoryFS)) buildFailed = true;
  if (!program.isReady()) return false;
  return reveal.ensure(width, height, GL_RGBA8);
}

void RevealHistoryPass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs) {
  const ffglex::RenderTarget& out = reveal.next();
  const Vec2 texel = {1.0f / static_cast<float>(out.getWidth()), 1.0f / static_cast<float>(out.getHeight())};
  const float warm = (reveal.warm <= 0 && !inputs.stabilisationWarm) ? 1.0f : 0.0f;
  drawRevealHistory(
      program, quad, out,
      {inputs.current, inputs.previous, reveal.newest().texture(), texel, inputs.thr, inputs.decay, warm});
  reveal.flip();
}

void RevealHistoryPass::setActive(bool on) {
  if (on && !active) reveal.clear();
  active = on;
}

void RevealHistoryPass::release() {
  program.release();
  reveal.release();
  buildFailed = false;
  active = false;
}

}  // namespace pipeline
