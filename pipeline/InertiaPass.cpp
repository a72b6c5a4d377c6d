#include "pipeline/InertiaPass.h"

#include "pipeline/PassSetUp.h"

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

bool InertiaPass::build(const PassBuildContext& context) {
  return !context.switches.genericInertia || buildFieldProgram(program, context.sources.inertia);
}

void InertiaPass::warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad, const PassWarmUpContext& context) {
  if (!context.switches.genericInertia || !context.output.bigOutput) return;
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
