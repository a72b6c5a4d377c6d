#include "pipeline/InertiaPass.h"

namespace pipeline {

namespace {
constexpr GLuint kInertiaPhysUnit = 0;
constexpr PassSampler kInertiaSamplers[] = {{"physTex", kInertiaPhysUnit, GL_RGBA16F}};
}  // namespace

void drawInertiaLowPass(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                        const InertiaInputs& inputs) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture phys(kInertiaPhysUnit, inputs.phys);
  setSamplerUnits(program, kInertiaSamplers);
  program.setFloat("aspYX", inputs.aspYX);
  quad.draw();
}

void InertiaPass::warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad) {
  warm.draw(program, quad, GL_RGBA16F, kInertiaSamplers);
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
