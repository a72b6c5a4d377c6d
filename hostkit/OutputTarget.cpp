/*
 * Owns an offscreen colour texture with its framebuffer and plays the host's side of drawing:
 * create it, bind it, let something draw, read the pixels back. create, clear and the read methods
 * restore the bindings they change, while bindAsHostOutput leaves its framebuffer and viewport in
 * place for the drawing that follows. The stored size drives the default viewport and the size of
 * the read-back buffers, and it is zero whenever there is no complete target.
 */
#include "hostkit/OutputTarget.h"

namespace hostkit {

namespace {

// glGetIntegerv answers object names as signed integers; the cast gives the type the bind calls
// take.
GLuint currentBinding(GLenum query) {
  GLint name = 0;
  glGetIntegerv(query, &name);
  return static_cast<GLuint>(name);
}

}  // namespace

bool OutputTarget::create(int width, int height, GLenum internalFormat) {
  // Comes before the size check, so a rejected size also leaves the target empty rather than
  // holding the old one.
  release();
  if (width <= 0 || height <= 0) return false;
  const GLuint previousTexture = currentBinding(GL_TEXTURE_BINDING_2D);
  const GLuint previousDraw = currentBinding(GL_DRAW_FRAMEBUFFER_BINDING);

  glGenTextures(1, &colorTexture);
  glBindTexture(GL_TEXTURE_2D, colorTexture);
  const GLenum pixelType = internalFormat == GL_RGBA8 ? GL_UNSIGNED_BYTE : GL_FLOAT;
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, GL_RGBA, pixelType, nullptr);
  // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
  // incomplete when sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, previousTexture);

  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
  // The status is that of the bound framebuffer, so it is asked before the previous one returns;
  // cleanup waits until the host's binding is back.
  const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, previousDraw);
  if (!complete) {
    release();
    return false;
  }
  targetWidth = width;
  targetHeight = height;
  return true;
}

void OutputTarget::release() {
  if (framebuffer) {
    glDeleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
  }
  if (colorTexture) {
    glDeleteTextures(1, &colorTexture);
    colorTexture = 0;
  }
  targetWidth = 0;
  targetHeight = 0;
}

void OutputTarget::bindAsHostOutput() const {
  bindAsHostOutput(
      HostViewport{0, 0, static_cast<std::uint32_t>(targetWidth), static_cast<std::uint32_t>(targetHeight)});
}

void OutputTarget::bindAsHostOutput(const HostViewport& viewport) const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y), static_cast<GLsizei>(viewport.width),
             static_cast<GLsizei>(viewport.height));
}

void OutputTarget::clear(float red, float green, float blue, float alpha) const {
  // The clear colour is context state, not part of the framebuffer, so it is saved along with the
  // binding.
  const GLuint previousDraw = currentBinding(GL_DRAW_FRAMEBUFFER_BINDING);
  GLfloat previousColor[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, previousColor);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glClearColor(red, green, blue, alpha);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(previousColor[0], previousColor[1], previousColor[2], previousColor[3]);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, previousDraw);
}

std::vector<std::uint8_t> OutputTarget::readRGBA8() const {
  // A 2x2 target gives 16 values. After release() the size is 0, the vector is empty and readInto
  // returns at once.
  std::vector<std::uint8_t> pixels(std::size_t(targetWidth) * targetHeight * 4);
  readInto(GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

std::vector<float> OutputTarget::readFloat() const {
  std::vector<float> pixels(std::size_t(targetWidth) * targetHeight * 4);
  readInto(GL_FLOAT, pixels.data());
  return pixels;
}

void OutputTarget::readInto(GLenum pixelType, void* pixels) const {
  if (!framebuffer) return;
  const GLuint previousRead = currentBinding(GL_READ_FRAMEBUFFER_BINDING);
  GLint previousAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  // The read buffer choice is stored in the framebuffer object, so the host's own framebuffer
  // keeps its setting.
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, targetWidth, targetHeight, GL_RGBA, pixelType, pixels);
  glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, previousRead);
}

}  // namespace hostkit
