#include "pipeline/BlitPass.h"

#include "gl/ScopedGuards.h"

namespace pipeline {

void drawBlit(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, GLuint src) {
  ffglex::ScopedProgramUse use(program.programId());
  ffglex::ScopedTextureUnit unit(0);
  ffglex::Scoped2DTextureBinding binding(src);
  program.setInt("src", 0);
  quad.draw();
}

}  // namespace pipeline
