#include "pipeline/PrePass.h"

#include "pipeline/PassSetUp.h"

namespace pipeline {

bool PrePass::build(const PassBuildContext& context) {
  return !context.switches.pre.on || build(context.effectPasses.vertex, context.effectPasses.preFragment);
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
  setEffectPassUniforms(program, inputs, {static_cast<float>(scaled.width), static_cast<float>(scaled.height)});
  const Vec2 preTexel = texel();
  program.setVec2("preTexel", preTexel.x, preTexel.y);
  quad.draw();
}

Vec2 PrePass::texel() const {
  if (!ready()) return {};
  return {1.0f / static_cast<float>(target.getWidth()), 1.0f / static_cast<float>(target.getHeight())};
}

void PrePass::release() {
  program.release();
  target.release();
}

}  // namespace pipeline
