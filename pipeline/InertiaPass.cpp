#include "pipeline/InertiaPass.h"

namespace pipeline {

void drawInertiaLowPass(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                        const InertiaInputs& inputs) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture phys(0, inputs.phys);
  program.setInt("physTex", 0);
  program.setFloat("aspYX", inputs.aspYX);
  quad.draw();
}

bool InertiaPass::ensure(int width, int height) {
  if (target.exists() && target.getWidth() == width && target.getHeight() == height) return true;
  target.release();
  return target.allocate(width, height, GL_RGBA16F);
}

void InertiaPass::release() {
  program.release();
  target.release();
}

}  // namespace pipeline
