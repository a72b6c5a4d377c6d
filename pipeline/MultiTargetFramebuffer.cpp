/*
 * Ties up to four existing textures to one framebuffer and remembers their names, so that a caller
 * can later ask whether it writes a given list. attach() starts with release() and falls back to
 * it on failure, which leaves either a complete framebuffer or an empty object.
 */
#include "pipeline/MultiTargetFramebuffer.h"

#include <algorithm>

#include "gl/ScopedGuards.h"

namespace pipeline {

bool MultiTargetFramebuffer::attach(std::initializer_list<GLuint> textures, int targetWidth, int targetHeight) {
  release();
  const int wanted = static_cast<int>(textures.size());
  if (wanted < 1 || wanted > kMaxTargets) return false;
  // Attaching texture 0 would detach that slot instead of filling it.
  if (std::find(textures.begin(), textures.end(), 0u) != textures.end()) return false;
  glGenFramebuffers(1, &framebuffer);
  if (!framebuffer) return false;
  GLenum status = 0;
  {
    ffglex::ScopedFramebufferBinding binding(framebuffer, true);
    std::array<GLenum, kMaxTargets> outputs{};
    int i = 0;
    for (const GLuint texture : textures) {
      outputs[static_cast<std::size_t>(i)] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
      glFramebufferTexture2D(GL_FRAMEBUFFER, outputs[static_cast<std::size_t>(i)], GL_TEXTURE_2D, texture, 0);
      attached[static_cast<std::size_t>(i)] = texture;
      ++i;
    }
    // The draw-buffer list belongs to this framebuffer, not to the host's:
    // set once here, it holds for every later draw into it.
    glDrawBuffers(wanted, outputs.data());
    // Asked while the framebuffer is still bound; the binding ends with this block, before
    // release() may delete the name.
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    release();
    return false;
  }
  count = wanted;
  width = targetWidth;
  height = targetHeight;
  return true;
}

bool MultiTargetFramebuffer::writes(std::initializer_list<GLuint> textures) const {
  // The order counts: a framebuffer on {a, b} does not write {b, a}. Comparing the counts first
  // also keeps the unused zero slots out of the match.
  return exists() && static_cast<int>(textures.size()) == count &&
         std::equal(textures.begin(), textures.end(), attached.begin());
}

void MultiTargetFramebuffer::release() {
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  framebuffer = 0;
  attached = {};
  count = 0;
  width = height = 0;
}

}  // namespace pipeline
