/*
 * Compiles the effect's pre program and draws it into a target kept from frame to frame. ensure()
 * must have succeeded before draw(), which takes the target as it stands.
 */
#include "pipeline/PrePass.h"

#include "pipeline/PassSetUp.h"

namespace pipeline {

bool PrePass::build(const PassBuildContext& context) {
  // A pre-pass that is switched off counts as built, with nothing compiled.
  if (!context.switches.pre.on) return true;
  if (!program.compile(context.effectPasses.vertex, context.effectPasses.preFragment)) return false;
  uniforms.effect.resolve(program, context.switches.motionField);
  ffglex::resolveUniforms(program, {{uniforms.preTexel, "preTexel"}});
  return true;
}

bool PrePass::ensure(Size size, GLenum format) {
  if (target.exists() && target.getWidth() == size.width && target.getHeight() == size.height &&
      target.getInternalFormat() == format) {
    return true;
  }
  target.release();
  return target.allocate(size.width, size.height, format);
}

void PrePass::draw(ffglex::FullscreenQuad& quad, const EffectPassInputs& inputs, Size scaled) {
  ScopedTargetPass pass(program, target);
  ScopedEffectPassTextures textures(inputs);
  // The effect is given the scaled output size, while preTexel below follows the target's own,
  // possibly smaller, size.
  uniforms.effect.set(program, inputs, {static_cast<float>(scaled.width), static_cast<float>(scaled.height)});
  const Vec2 preTexel = texel();
  uniforms.preTexel.set(preTexel.x, preTexel.y);
  quad.draw();
}

Vec2 PrePass::texel() const {
  if (!ready()) return {};
  return {1.0f / static_cast<float>(target.getWidth()), 1.0f / static_cast<float>(target.getHeight())};
}

void PrePass::release() {
  program.release();
  // The handles were resolved from the program just released, so they go with it.
  uniforms = {};
  target.release();
}

}  // namespace pipeline
