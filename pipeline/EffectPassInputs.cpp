#include "pipeline/EffectPassInputs.h"

namespace pipeline {

ScopedEffectPassTextures::ScopedEffectPassTextures(const EffectPassInputs& inputs)
    : input(kEffectInputUnit, inputs.input),
      maskField(kEffectMaskFieldUnit, inputs.maskField),
      physField(kEffectPhysFieldUnit, inputs.physField) {
  if (inputs.motionField != 0) motionField.emplace(kEffectMotionFieldUnit, inputs.motionField);
}

namespace {

// The input is the host's 8-bit picture or its stabilised copy; the rest are fields.
constexpr PassSampler kEffectPassSamplers[] = {{"inputTexture", kEffectInputUnit, GL_RGBA8},
                                               {"maskField", kEffectMaskFieldUnit, GL_RGBA16F},
                                               {"physField", kEffectPhysFieldUnit, GL_RGBA16F}};
// Only an effect with the motion block has a field on this unit; without it
// the sampler stays on unit 0, as it always has.
constexpr PassSampler kEffectMotionSampler[] = {{"motionField", kEffectMotionFieldUnit, GL_RGBA16F}};

}  // namespace

void EffectPassUniforms::resolve(ffglex::ShaderProgram& program, bool motionField) {
  effect.reset();
  effectSource = nullptr;
  setSamplerUnitsOnce(program, kEffectPassSamplers);
  if (motionField) setSamplerUnitsOnce(program, kEffectMotionSampler);
  ffglex::resolveUniforms(program, {{resolution, "resolution"},
                                    {maxUV, "maxUV"},
                                    {fieldTexel, "fieldTexel"},
                                    {beatClock, "beatClock"}});
}

void EffectPassUniforms::set(const ffglex::ShaderProgram& program, const EffectPassInputs& inputs, Vec2 size) {
  if (inputs.uniforms && (!effect || effectSource != inputs.uniforms)) {
    effect = inputs.uniforms->bindEffectUniforms(program);
    effectSource = inputs.uniforms;
  }
  if (inputs.uniforms && effect) effect->send();
  // After the effect's own "resolution", which is the host viewport's.
  resolution.set(size.x, size.y);
  maxUV.set(inputs.maxUV.x, inputs.maxUV.y);
  fieldTexel.set(inputs.fieldTexel.x, inputs.fieldTexel.y);
  beatClock.set(inputs.beatClock);
}

}  // namespace pipeline
