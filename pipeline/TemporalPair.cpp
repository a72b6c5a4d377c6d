/*
 * Keeps two equal render targets, one read as history while the other is written, and the counter
 * that holds blending off after a restart.
 */
#include "pipeline/TemporalPair.h"

#include "gl/ScopedGuards.h"

namespace pipeline {

bool TemporalPair::matches(int width, int height, GLenum format) const {
  // Looking at the first target's size and format is enough: ensure() makes both alike or releases
  // both.
  return exists() && targets[0].getWidth() == width && targets[0].getHeight() == height &&
         targets[0].getInternalFormat() == format;
}

bool TemporalPair::ensure(int width, int height, GLenum format) {
  if (matches(width, height, format)) return true;
  // The old targets go first, which also puts index back to 0.
  release();
  for (ffglex::RenderTarget& target : targets) {
    if (!target.allocate(width, height, format)) {
      release();
      return false;
    }
  }
  clear();
  return true;
}

void TemporalPair::release() {
  for (ffglex::RenderTarget& target : targets) target.release();
  index = 0;
}

void TemporalPair::flip() {
  // The XOR swaps 0 and 1; warm goes 2, 1, 0 and stays there.
  index ^= 1;
  if (warm > 0) --warm;
}

void TemporalPair::clear() {
  for (const ffglex::RenderTarget& target : targets) {
    // A missing target is skipped, so clearing an unmade pair just restarts the warm-up.
    if (target.exists()) clearToTransparent(target);
  }
  restartWarmUp();
}

void clearToTransparent(const ffglex::RenderTarget& target) {
  // The clear colour and the viewport are the host's; both come back.
  GLint viewport[4] = {0, 0, 0, 0};
  GLfloat clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
  {
    ffglex::ScopedFramebufferBinding binding(target.framebufferName(), true);
    glViewport(0, 0, target.getWidth(), target.getHeight());
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
}

}  // namespace pipeline
