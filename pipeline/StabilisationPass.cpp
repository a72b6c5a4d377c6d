#include "pipeline/StabilisationPass.h"

namespace pipeline {

void drawStabilisation(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                       const BlendWithHistoryInputs& inputs) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture current(0, inputs.current);
  ScopedUnitTexture previous(1, inputs.previous);
  program.setInt("inputTexture", 0);
  program.setInt("prevTex", 1);
  program.setFloat("amin", inputs.amin);
  program.setFloat("warm", inputs.warm);
  quad.draw();
}

void StabilisationPass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs) {
  drawStabilisation(program, quad, stab.next(),
                    {inputs.hostInput, stab.newest().texture(), inputs.amin, stab.warmFlag()});
  stab.flip();
}

void StabilisationPass::release() {
  program.release();
  stab.release();
  active = false;
}

}  // namespace pipeline
