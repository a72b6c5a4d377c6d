#pragma once
#include "host/QuickstartPlugin.h"

namespace ffglqs {

// A quick-start plug-in with exactly one input texture. Its default render
// step draws the input through the fragment code: `inputTexture` on unit 0,
// `i_uv` running over the visible part of the texture.
class Effect : public Plugin {
 public:
  explicit Effect(bool capability16Supported = false);

  // GL current, the host's framebuffer bound, main program in use. ProcessFrame, after UpdateFrame.
  FFResult RenderFrame(const FrameInput& frameInput) override;

 protected:
  void FindMainProgramUniforms() override;

 private:
  ffglex::IntUniform inputTexture;
  ffglex::Vec2Uniform maxUV;
};

}  // namespace ffglqs
