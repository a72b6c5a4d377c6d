#include "gl/ScopedPassState.h"

namespace ffglex {

namespace {

// Each of these changes what a pass writes when a host leaves it on. Depth
// and stencil tests count only on a host framebuffer with such buffers; sRGB
// writes only on an sRGB one, the sample switches only on a multisampled one.
// Left alone: polygon offset (moves depth only, and depth testing is off),
// dithering (at most the last bit of an 8-bit channel) and primitive restart
// (the quad draws no indices).
constexpr GLenum kSwitchedOff[] = {
    GL_BLEND,
    GL_DEPTH_TEST,
    GL_STENCIL_TEST,
    GL_SCISSOR_TEST,
    GL_CULL_FACE,
    GL_RASTERIZER_DISCARD,
    GL_COLOR_LOGIC_OP,
    GL_POLYGON_SMOOTH,
    GL_FRAMEBUFFER_SRGB,
    GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SAMPLE_COVERAGE,
    GL_SAMPLE_MASK,
};
static_assert(sizeof(kSwitchedOff) / sizeof(kSwitchedOff[0]) == ScopedPassState::kSwitchCount,
              "one saved flag per switch");

// GL's own initial row alignment, which the plug-in's uploads assume.
constexpr GLint kRowAlignment = 4;

void setSwitch(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

GLint integer(GLenum query) {
  GLint value = 0;
  glGetIntegerv(query, &value);
  return value;
}

}  // namespace

ScopedPassState::ScopedPassState() {
  save();
  setPassState();
}

ScopedPassState::~ScopedPassState() { endScope(); }

void ScopedPassState::endScope() {
  if (!armed) return;
  armed = false;
  restore();
}

void ScopedPassState::save() {
  for (std::size_t i = 0; i < kSwitchCount; ++i) switches[i] = glIsEnabled(kSwitchedOff[i]);
  blendSrcRGB = integer(GL_BLEND_SRC_RGB);
  blendDstRGB = integer(GL_BLEND_DST_RGB);
  blendSrcAlpha = integer(GL_BLEND_SRC_ALPHA);
  blendDstAlpha = integer(GL_BLEND_DST_ALPHA);
  blendEquationRGB = integer(GL_BLEND_EQUATION_RGB);
  blendEquationAlpha = integer(GL_BLEND_EQUATION_ALPHA);
  glGetIntegerv(GL_SCISSOR_BOX, scissorBox.data());
  cullFaceMode = integer(GL_CULL_FACE_MODE);
  frontFace = integer(GL_FRONT_FACE);
  glGetBooleanv(GL_COLOR_WRITEMASK, colorMask.data());
  glGetIntegerv(GL_POLYGON_MODE, polygonMode.data());

  activeTexture = integer(GL_ACTIVE_TEXTURE);
  for (GLuint unit = 0; unit < kTextureUnits; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    unitTextures[unit] = integer(GL_TEXTURE_BINDING_2D);
    unitSamplers[unit] = integer(GL_SAMPLER_BINDING);
  }
  glActiveTexture(static_cast<GLenum>(activeTexture));

  program = integer(GL_CURRENT_PROGRAM);
  vertexArray = integer(GL_VERTEX_ARRAY_BINDING);
  arrayBuffer = integer(GL_ARRAY_BUFFER_BINDING);
  unpackBuffer = integer(GL_PIXEL_UNPACK_BUFFER_BINDING);
  unpackAlignment = integer(GL_UNPACK_ALIGNMENT);
  packAlignment = integer(GL_PACK_ALIGNMENT);
  drawFramebuffer = integer(GL_DRAW_FRAMEBUFFER_BINDING);
  readFramebuffer = integer(GL_READ_FRAMEBUFFER_BINDING);
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour.data());
}

void ScopedPassState::setPassState() const {
  for (GLenum capability : kSwitchedOff) glDisable(capability);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  // A host's texture on a unit a pass leaves unbound would be sampled by it;
  // a host's sampler object would override every target's filtering.
  for (GLuint unit = 0; unit < kTextureUnits; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindSampler(unit, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // With a buffer bound here, creating a target's texture would read from it.
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, kRowAlignment);
  glPixelStorei(GL_PACK_ALIGNMENT, kRowAlignment);
}

void ScopedPassState::restore() const {
  for (std::size_t i = 0; i < kSwitchCount; ++i) setSwitch(kSwitchedOff[i], switches[i] == GL_TRUE);
  glBlendFuncSeparate(static_cast<GLenum>(blendSrcRGB), static_cast<GLenum>(blendDstRGB),
                      static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
  glBlendEquationSeparate(static_cast<GLenum>(blendEquationRGB), static_cast<GLenum>(blendEquationAlpha));
  glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
  glCullFace(static_cast<GLenum>(cullFaceMode));
  glFrontFace(static_cast<GLenum>(frontFace));
  glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
  // The core profile sets both faces at once, so both read the same.
  glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));

  for (GLuint unit = 0; unit < kTextureUnits; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(unitTextures[unit]));
    glBindSampler(unit, static_cast<GLuint>(unitSamplers[unit]));
  }
  glActiveTexture(static_cast<GLenum>(activeTexture));

  glUseProgram(static_cast<GLuint>(program));
  glBindVertexArray(static_cast<GLuint>(vertexArray));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
}

}  // namespace ffglex
