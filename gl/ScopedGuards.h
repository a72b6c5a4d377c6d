#pragma once
// Guards that set one piece of GL state and put it back when their scope ends
// (or at endScope(), after which they are disarmed). Only the framebuffer and
// blend guards restore what was set before; the others restore the
// nothing-bound state, which is what every pass of the plug-in leaves behind.
#include "gl/GL.h"

namespace ffglex {

class ScopedTextureBinding {
 public:
  ScopedTextureBinding(GLenum target, GLuint texture);
  virtual ~ScopedTextureBinding();
  ScopedTextureBinding(const ScopedTextureBinding&) = delete;
  ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;
  void endScope();

 private:
  GLenum target;
  bool armed = true;
};

class Scoped2DTextureBinding : public ScopedTextureBinding {
 public:
  explicit Scoped2DTextureBinding(GLuint texture) : ScopedTextureBinding(GL_TEXTURE_2D, texture) {}
};

class ScopedBufferBinding {
 public:
  ScopedBufferBinding(GLenum target, GLuint buffer);
  virtual ~ScopedBufferBinding();
  ScopedBufferBinding(const ScopedBufferBinding&) = delete;
  ScopedBufferBinding& operator=(const ScopedBufferBinding&) = delete;
  void endScope();

 private:
  GLenum target;
  bool armed = true;
};

class ScopedVBOBinding : public ScopedBufferBinding {
 public:
  explicit ScopedVBOBinding(GLuint buffer) : ScopedBufferBinding(GL_ARRAY_BUFFER, buffer) {}
};

class ScopedIBOBinding : public ScopedBufferBinding {
 public:
  explicit ScopedIBOBinding(GLuint buffer) : ScopedBufferBinding(GL_ELEMENT_ARRAY_BUFFER, buffer) {}
};

class ScopedUBOBinding : public ScopedBufferBinding {
 public:
  explicit ScopedUBOBinding(GLuint buffer) : ScopedBufferBinding(GL_UNIFORM_BUFFER, buffer) {}
};

// Binds `framebuffer` for drawing and reading. With `restorePrevious` the
// draw and read framebuffers bound before (the host's) come back afterwards;
// without it both end up 0.
class ScopedFramebufferBinding {
 public:
  explicit ScopedFramebufferBinding(GLuint framebuffer, bool restorePrevious = true);
  ~ScopedFramebufferBinding();
  ScopedFramebufferBinding(const ScopedFramebufferBinding&) = delete;
  ScopedFramebufferBinding& operator=(const ScopedFramebufferBinding&) = delete;
  void endScope();

 private:
  GLuint previousDraw = 0;
  GLuint previousRead = 0;
  bool armed = true;
};

class ScopedTextureUnit {
 public:
  explicit ScopedTextureUnit(GLuint unit);
  ~ScopedTextureUnit();
  ScopedTextureUnit(const ScopedTextureUnit&) = delete;
  ScopedTextureUnit& operator=(const ScopedTextureUnit&) = delete;
  void endScope();

 private:
  bool armed = true;
};

class ScopedProgramUse {
 public:
  explicit ScopedProgramUse(GLuint program);
  ~ScopedProgramUse();
  ScopedProgramUse(const ScopedProgramUse&) = delete;
  ScopedProgramUse& operator=(const ScopedProgramUse&) = delete;
  void endScope();

 private:
  bool armed = true;
};

class ScopedVertexArrayBinding {
 public:
  explicit ScopedVertexArrayBinding(GLuint vertexArray);
  ~ScopedVertexArrayBinding();
  ScopedVertexArrayBinding(const ScopedVertexArrayBinding&) = delete;
  ScopedVertexArrayBinding& operator=(const ScopedVertexArrayBinding&) = delete;
  void endScope();

 private:
  bool armed = true;
};

// How one draw buffer blends: equations and factors for colour and alpha.
// Factors do not count for GL_MIN and GL_MAX.
struct BlendMode {
  GLenum equationRGB = GL_FUNC_ADD;
  GLenum equationAlpha = GL_FUNC_ADD;
  GLenum srcRGB = GL_ONE;
  GLenum dstRGB = GL_ZERO;
  GLenum srcAlpha = GL_ONE;
  GLenum dstAlpha = GL_ZERO;
};

// Blending switched on for draw buffer `buffer` of the bound framebuffer with
// `mode`; that buffer's switch, equations and factors as they were come back
// afterwards, so one guard per buffer gives each its own blend.
class ScopedDrawBufferBlend {
 public:
  ScopedDrawBufferBlend(GLuint buffer, const BlendMode& mode);
  ~ScopedDrawBufferBlend();
  ScopedDrawBufferBlend(const ScopedDrawBufferBlend&) = delete;
  ScopedDrawBufferBlend& operator=(const ScopedDrawBufferBlend&) = delete;
  void endScope();

 private:
  GLuint buffer;
  GLboolean wasEnabled = GL_FALSE;
  BlendMode previous;
  bool armed = true;
};

}  // namespace ffglex
