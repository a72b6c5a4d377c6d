#pragma once
// The pre-pass: the smooth, expensive part of an effect drawn once per frame
// at a reduced size by the effect's own pre program; the main pass samples
// it as preTex.
#include "pipeline/EffectPassInputs.h"
#include "pipeline/ServiceDecisions.h"

namespace pipeline {

struct PreSettings {
  bool on = false;
  PreSizeRule size;
};

class PrePass : public PassUnit {
 public:
  // The effect's pre program, when it switched the pre-pass on.
  bool build(const PassBuildContext& context) override;

  // The target at this size: GL_RGBA32F for a fixed size, else GL_RGBA16F.
  // Made anew when the size or format differs; false, with size 0 x 0, when
  // the driver refuses it (the next frame tries again).
  bool ensure(Size size, GLenum format);
  // `scaled`: the output size the pre picture stands for (its resolution).
  // The caller's framebuffers come back; the caller restores its viewport.
  void draw(ffglex::FullscreenQuad& quad, const EffectPassInputs& inputs, Size scaled);
  void release() override;

  bool ready() const { return target.exists(); }
  GLuint preTex() const { return target.texture(); }
  Vec2 texel() const;

  // For tests.
  const ffglex::RenderTarget& picture() const { return target; }
  const ffglex::ShaderProgram& preProgram() const { return program; }

 private:
  ffglex::ShaderProgram program{"pre"};
  struct Uniforms {
    EffectPassUniforms effect;
    ffglex::Vec2Uniform preTexel;
  } uniforms;
  ffglex::RenderTarget target;
};

}  // namespace pipeline
