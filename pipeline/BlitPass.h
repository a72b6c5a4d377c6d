#pragma once
// The upscaling copy: when the render scale is below 1 the main pass draws
// into a shared target of the scaled size, and this pass stretches it over
// the framebuffer and viewport that are bound when it is called (the host's).
// Its program is built on first use.
#include "gl/SharedRenderTarget.h"
#include "pipeline/PassCommon.h"

extern const char kBlitFS[];

namespace pipeline {

// Leaves program 0 and unit 0 active with nothing bound.
void drawBlit(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, GLuint src);

class BlitPass : public PassUnit {
 public:
  // The program on first use (a failure is not retried until release()) and
  // the scaled target; false when the main pass must draw at full size.
  bool ensure(int width, int height);
  void draw(ffglex::FullscreenQuad& quad) { drawBlit(program, quad, scaledTarget.target().texture()); }
  void release() override;

  const ffglex::RenderTarget& target() const { return scaledTarget.target(); }

  ffglex::ShaderProgram program{"blit"};
  ffglex::SharedRenderTarget scaledTarget;
  bool buildFailed = false;
};

}  // namespace pipeline
