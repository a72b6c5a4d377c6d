#include "pipeline/EffectPassInputs.h"

namespace pipeline {

ScopedEffectPassTextures::ScopedEffectPassTextures(const EffectPassInputs& inputs)
    : input(kEffectInputUnit, inputs.input),
      maskField(kEffectMaskFieldUnit, inputs.maskField),
      physField(kEffectPhysFieldUnit, inputs.physField) {
  if (inputs.motionField != 0) motionField.emplace(kEffectMotionFieldUnit, inputs.motionField);
}

void setEffectPassUniforms(ffglex::ShaderProgram& program, const EffectPassInputs& inputs, Vec2 resolution) {
  if (inputs.uniforms) inputs.uniforms->sendEffectUniforms(program);
  program.setVec2("resolution", resolution.x, resolution.y);
  program.setInt("inputTexture", static_cast<int>(kEffectInputUnit));
  program.setInt("maskField", static_cast<int>(kEffectMaskFieldUnit));
  if (inputs.motionField != 0) program.setInt("motionField", static_cast<int>(kEffectMotionFieldUnit));
  program.setInt("physField", static_cast<int>(kEffectPhysFieldUnit));
  program.setVec2("maxUV", inputs.maxUV.x, inputs.maxUV.y);
  program.setVec2("fieldTexel", inputs.fieldTexel.x, inputs.fieldTexel.y);
  program.setFloat("beatClock", inputs.beatClock);
}

}  // namespace pipeline
