#pragma once
// The upscaling copy: a picture rendered into a smaller target stretched over
// the framebuffer and viewport that are bound when it is called (the host's).
// Leaves program 0 and unit 0 active with nothing bound.
#include "pipeline/PassCommon.h"

extern const char kBlitFS[];

namespace pipeline {

void drawBlit(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, GLuint src);

}  // namespace pipeline
