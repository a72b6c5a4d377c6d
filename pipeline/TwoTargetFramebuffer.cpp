#include "pipeline/TwoTargetFramebuffer.h"

#include "gl/ScopedGuards.h"

namespace pipeline {

bool TwoTargetFramebuffer::attach(GLuint firstTexture, GLuint secondTexture, int targetWidth, int targetHeight) {
  release();
  if (!firstTexture || !secondTexture) return false;
  glGenFramebuffers(1, &framebuffer);
  if (!framebuffer) return false;
  GLenum status = 0;
  {
    ffglex::ScopedFramebufferBinding binding(framebuffer, true);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, firstTexture, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, secondTexture, 0);
    // The draw-buffer list belongs to this framebuffer, not to the host's:
    // set once here, it holds for every later draw into it.
    const GLenum outputs[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, outputs);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    release();
    return false;
  }
  first = firstTexture;
  second = secondTexture;
  width = targetWidth;
  height = targetHeight;
  return true;
}

void TwoTargetFramebuffer::release() {
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  framebuffer = 0;
  first = second = 0;
  width = height = 0;
}

}  // namespace pipeline
