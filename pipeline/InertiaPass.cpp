/*
 * Filters the `phys` texture into one RGBA16F target that the pass owns and hands out through
 * inertiaField(). build() makes the program, ensure() sizes the target, and draw() needs both,
 * which is what ready() reports.
 */
#include "pipeline/InertiaPass.h"

#include "pipeline/PassSetUp.h"

namespace pipeline {

namespace {
constexpr GLuint kInertiaPhysUnit = 0;
constexpr PassSampler kInertiaSamplers[] = {{"physTex", kInertiaPhysUnit, GL_RGBA16F}};
}  // namespace

InertiaProgram::InertiaProgram(const char* name) : FieldProgram(name, kInertiaSamplers) {}

void InertiaProgram::resolveUniforms(const ffglex::ShaderProgram& program) {
  ffglex::resolveUniforms(program, {{uniforms.aspYX, "aspYX"}});
}

void InertiaProgram::draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                          const InertiaInputs& inputs) const {
  ScopedTargetPass pass(program(), out);
  ScopedUnitTexture phys(kInertiaPhysUnit, inputs.phys);
  uniforms.aspYX.set(inputs.aspYX);
  quad.draw();
}

bool InertiaPass::build(const PassBuildContext& context) {
  // An effect without genericInertia gets true with nothing built, so success here does not mean
  // there is a program to draw with.
  return !context.switches.genericInertia || program.build(context.sources.inertia);
}

void InertiaPass::warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad, const PassWarmUpContext& context) {
  if (!context.switches.genericInertia || !context.output.bigOutput) return;
  warm.draw(program, quad, GL_RGBA16F);
}

bool InertiaPass::ensure(int width, int height) {
  // An unchanged size keeps the texture. Replacing it loses nothing needed later, as draw() works
  // from its inputs and never reads the old contents.
  if (target.exists() && target.getWidth() == width && target.getHeight() == height) return true;
  target.release();
  return target.allocate(width, height, GL_RGBA16F);
}

void InertiaPass::release() {
  program.release();
  target.release();
}

}  // namespace pipeline
