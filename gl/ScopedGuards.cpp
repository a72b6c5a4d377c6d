/*
 * Each guard sets GL state in its constructor and undoes it in endScope(), which the destructor
 * also calls. The armed flag makes the undo run once, so destroying a guard that ended early does
 * not disturb state set in between. Most guards go back to 0 or unit 0, not to the earlier value,
 * so after nesting two of the same kind the outer one's binding is gone once the inner ends.
 */
#include "gl/ScopedGuards.h"

namespace ffglex {

ScopedTextureBinding::ScopedTextureBinding(GLenum target, GLuint texture) : target(target) {
  glBindTexture(target, texture);
}
ScopedTextureBinding::~ScopedTextureBinding() { endScope(); }
void ScopedTextureBinding::endScope() {
  if (!armed) return;
  armed = false;
  // Acts on whichever texture unit is active now, so that must be the unit the constructor bound
  // on.
  glBindTexture(target, 0);
}

ScopedBufferBinding::ScopedBufferBinding(GLenum target, GLuint buffer) : target(target) {
  glBindBuffer(target, buffer);
}
ScopedBufferBinding::~ScopedBufferBinding() { endScope(); }
void ScopedBufferBinding::endScope() {
  if (!armed) return;
  armed = false;
  glBindBuffer(target, 0);
}

ScopedFramebufferBinding::ScopedFramebufferBinding(GLuint framebuffer, bool restorePrevious) {
  if (restorePrevious) {
    GLint draw = 0;
    GLint read = 0;
    // GL_FRAMEBUFFER_BINDING is the draw binding. The read one is queried apart because the host
    // may have two different framebuffers bound, and the bind below replaces both.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    previousDraw = static_cast<GLuint>(draw);
    previousRead = static_cast<GLuint>(read);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}
ScopedFramebufferBinding::~ScopedFramebufferBinding() { endScope(); }
void ScopedFramebufferBinding::endScope() {
  if (!armed) return;
  armed = false;
  // Two separate binds, as GL_FRAMEBUFFER would force one name on both.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, previousDraw);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, previousRead);
}

ScopedTextureUnit::ScopedTextureUnit(GLuint unit) { glActiveTexture(GL_TEXTURE0 + unit); }
ScopedTextureUnit::~ScopedTextureUnit() { endScope(); }
void ScopedTextureUnit::endScope() {
  if (!armed) return;
  armed = false;
  glActiveTexture(GL_TEXTURE0);
}

ScopedProgramUse::ScopedProgramUse(GLuint program) { glUseProgram(program); }
ScopedProgramUse::~ScopedProgramUse() { endScope(); }
void ScopedProgramUse::endScope() {
  if (!armed) return;
  armed = false;
  glUseProgram(0);
}

ScopedVertexArrayBinding::ScopedVertexArrayBinding(GLuint vertexArray) { glBindVertexArray(vertexArray); }
ScopedVertexArrayBinding::~ScopedVertexArrayBinding() { endScope(); }
void ScopedVertexArrayBinding::endScope() {
  if (!armed) return;
  armed = false;
  glBindVertexArray(0);
}

namespace {

// Reads the value of one draw buffer; the unindexed query would answer for buffer 0 only.
GLenum indexedEnum(GLenum query, GLuint index) {
  GLint value = 0;
  glGetIntegeri_v(query, index, &value);
  return static_cast<GLenum>(value);
}

}  // namespace

ScopedDrawBufferBlend::ScopedDrawBufferBlend(GLuint buffer, const BlendMode& mode) : buffer(buffer) {
  // All the old values must be read before the calls below overwrite them.
  wasEnabled = glIsEnabledi(GL_BLEND, buffer);
  previous.equationRGB = indexedEnum(GL_BLEND_EQUATION_RGB, buffer);
  previous.equationAlpha = indexedEnum(GL_BLEND_EQUATION_ALPHA, buffer);
  previous.srcRGB = indexedEnum(GL_BLEND_SRC_RGB, buffer);
  previous.dstRGB = indexedEnum(GL_BLEND_DST_RGB, buffer);
  previous.srcAlpha = indexedEnum(GL_BLEND_SRC_ALPHA, buffer);
  previous.dstAlpha = indexedEnum(GL_BLEND_DST_ALPHA, buffer);
  glEnablei(GL_BLEND, buffer);
  glBlendEquationSeparatei(buffer, mode.equationRGB, mode.equationAlpha);
  glBlendFuncSeparatei(buffer, mode.srcRGB, mode.dstRGB, mode.srcAlpha, mode.dstAlpha);
}
ScopedDrawBufferBlend::~ScopedDrawBufferBlend() { endScope(); }
void ScopedDrawBufferBlend::endScope() {
  if (!armed) return;
  armed = false;
  // Equations and factors go back even if blending was off before, since the host may enable it
  // later and expect its own values.
  glBlendEquationSeparatei(buffer, previous.equationRGB, previous.equationAlpha);
  glBlendFuncSeparatei(buffer, previous.srcRGB, previous.dstRGB, previous.srcAlpha, previous.dstAlpha);
  if (wasEnabled) {
    glEnablei(GL_BLEND, buffer);
  } else {
    glDisablei(GL_BLEND, buffer);
  }
}

}  // namespace ffglex
