#include "pipeline/BlitPass.h"

namespace pipeline {

void drawBlit(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, GLuint src) {
  ffglex::ScopedProgramUse use(program.programId());
  ScopedUnitTexture source(0, src);
  program.setInt("src", 0);
  quad.draw();
}

}  // namespace pipeline
