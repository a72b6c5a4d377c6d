#pragma once
// Edge stabilisation of the input: each texel blends with the previous
// stabilised frame, faint texels more strongly, so the keyed edge stops
// flickering. Its targets keep the input's hardware layout, so every later
// pass samples the stabilised picture through maxUV like the host texture.
#include "pipeline/PassCommon.h"
#include "pipeline/TemporalPair.h"

extern const char kStabFS[];

namespace pipeline {

// One stabilisation draw into `out`: `current` is the host input, `previous`
// the last stabilised frame. Binds `out` (the caller's framebuffers come
// back), sets the viewport to its size, and leaves program 0 and unit 0
// active with nothing bound; the caller restores its own viewport.
void drawStabilisation(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                       const BlendWithHistoryInputs& inputs);

class StabilisationPass : public PassUnit {
 public:
  struct Inputs {
    GLuint hostInput = 0;
    float amin = 1.0f;
  };

  // Targets at `width` x `height`; false when they cannot be made.
  bool ensure(int width, int height) { return stab.ensure(width, height, GL_RGBA8); }
  // Stabilises the host input; the result is stab.newest().
  void draw(ffglex::FullscreenQuad& quad, const Inputs& inputs);
  void release() override;

  ffglex::ShaderProgram program{"stabilisation"};
  TemporalPair stab;
  // Ran on the last frame; a pass switched back on restarts its warm-up.
  bool active = false;
};

}  // namespace pipeline
