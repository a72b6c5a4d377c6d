/*
 * Creates, moves and deletes the GL texture and framebuffer pair behind a render target.
 * allocate() checks the size, generates both names, gives the texture storage and attaches it; a
 * failure after the names are requested goes through release(), which empties the object. A
 * non-zero framebuffer name marks a target as live, so release() must run before another
 * allocate().
 */
#include "gl/RenderTarget.h"

#include <utility>

#include "gl/ScopedGuards.h"

namespace ffglex {

namespace {

GLenum pixelTypeFor(GLenum internalFormat) { return internalFormat == GL_RGBA8 ? GL_UNSIGNED_BYTE : GL_FLOAT; }

// A size the driver would refuse is refused here, before GL records an error
// in the host's context.
bool driverTakesSize(int width, int height) {
  // Stays 0 if the query writes nothing, and then no size passes. With a limit of 16384, 16384x1
  // passes while 16385x1 and 0x5 do not.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  return width >= 1 && height >= 1 && width <= maxSize && height <= maxSize;
}

}  // namespace

RenderTarget::RenderTarget(RenderTarget&& other) noexcept
    : width(std::exchange(other.width, 0)),
      height(std::exchange(other.height, 0)),
      internalFormat(other.internalFormat),
      framebuffer(std::exchange(other.framebuffer, 0)),
      colorTexture(std::exchange(other.colorTexture, 0)) {}

RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept {
  if (this == &other) return *this;
  release();
  width = std::exchange(other.width, 0);
  height = std::exchange(other.height, 0);
  internalFormat = other.internalFormat;
  framebuffer = std::exchange(other.framebuffer, 0);
  colorTexture = std::exchange(other.colorTexture, 0);
  return *this;
}

bool RenderTarget::allocate(int width, int height, GLenum internalFormat) {
  // Re-creating is always release() then allocate(), so a live target is kept.
  if (framebuffer) return false;
  if (!driverTakesSize(width, height)) return false;
  this->width = width;
  this->height = height;
  this->internalFormat = internalFormat;

  glGenFramebuffers(1, &framebuffer);
  glGenTextures(1, &colorTexture);
  if (!framebuffer || !colorTexture) {
    release();
    return false;
  }
  {
    Scoped2DTextureBinding binding(colorTexture);
    // The null pointer reserves storage without filling it, provided no pixel-unpack buffer is
    // bound.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, GL_RGBA,
                 pixelTypeFor(internalFormat), nullptr);
    // GL's default minifying filter needs mipmaps, and only level 0 exists here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // Declared outside the block so the earlier framebuffers are bound again before a failure
  // deletes this one.
  GLenum status = 0;
  {
    ScopedFramebufferBinding binding(framebuffer, true);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  release();
  return false;
}

void RenderTarget::release() {
  if (framebuffer) {
    glDeleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
  }
  if (colorTexture) {
    glDeleteTextures(1, &colorTexture);
    colorTexture = 0;
  }
  width = 0;
  height = 0;
}

}  // namespace ffglex
