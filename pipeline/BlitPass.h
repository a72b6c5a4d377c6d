#pragma once
// The upscaling copy: when the render scale is below 1 the main pass draws
// into a shared target of the scaled size, and this pass stretches it over
// the framebuffer and viewport that are bound when it is called (the host's).
// Its program is built on first use.
#include "gl/SharedRenderTarget.h"
#include "pipeline/PassCommon.h"

extern const char kBlitFS[];

namespace pipeline {

// One copy of `src` with `program` (built from kBlitFS), whose `src` sampler
// reads unit 0: where a linked program's samplers start, and where BlitPass
// points its own. Leaves program 0 and unit 0 active with nothing bound.
void drawBlit(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, GLuint src);

class BlitPass : public PassUnit {
 public:
  // Built on first use: nothing to build with the others, nor to warm up.

  // The program on first use (a failure is not retried until release()) and
  // the scaled target; false when the main pass must draw at full size.
  bool ensure(int width, int height);
  void draw(ffglex::FullscreenQuad& quad) { drawBlit(program, quad, scaledTarget.target().texture()); }
  void release() override;

  // The scaled target; only while holdsTarget().
  const ffglex::RenderTarget& target() const { return scaledTarget.target(); }
  bool holdsTarget() const { return static_cast<bool>(scaledTarget); }

  // For tests.
  const ffglex::ShaderProgram& blitProgram() const { return program; }
  // As if the build on first use had failed, which only release() forgets.
  void markBuildFailedForTest() { buildFailed = true; }

 private:
  ffglex::ShaderProgram program{"blit"};
  ffglex::SharedRenderTarget scaledTarget;
  bool buildFailed = false;
};

}  // namespace pipeline
