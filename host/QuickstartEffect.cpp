/*
 * Draws the host's single input texture: the constructor fixes the input count and shader text,
 * FindMainProgramUniforms finds two uniforms after a build, and RenderFrame validates the input
 * before its first GL call.
 */
#include "host/QuickstartEffect.h"

#include "gl/EffectScaffold.h"
#include "gl/ScopedGuards.h"

namespace ffglqs {

Effect::Effect(bool capability16Supported) : Plugin(capability16Supported) {
  SetMinInputs(1);
  SetMaxInputs(1);
  fragmentPreamble += ffglex::kEffectInputFS;
  vertexText = ffglex::kEffectVS;
}

FFResult Effect::RenderFrame(const FrameInput& frameInput) {
  if (frameInput.inputCount == 0 || !frameInput.inputTextures || !frameInput.inputTextures[0]) return FF_FAIL;
  const HostTexture& input = *frameInput.inputTextures[0];
  // maxUV divides by the allocated size.
  if (input.hardwareWidth == 0 || input.hardwareHeight == 0) return FF_FAIL;

  ffglex::ScopedProgramUse programUse(mainProgram.programId());
  ffglex::ScopedTextureUnit unit(0);
  ffglex::Scoped2DTextureBinding texture(input.handle);
  inputTexture.set(0);
  // Scales coordinates to the part of the allocation that holds picture: 1536 x 1024 inside 2048 x
  // 2048 gives (0.75, 0.5).
  maxUV.set(static_cast<float>(input.width) / static_cast<float>(input.hardwareWidth),
            static_cast<float>(input.height) / static_cast<float>(input.hardwareHeight));
  quad.draw();
  return FF_SUCCESS;
}

void Effect::FindMainProgramUniforms() {
  ffglex::resolveUniforms(mainProgram, {{inputTexture, "inputTexture"}, {maxUV, "maxUV"}});
}

}  // namespace ffglqs
