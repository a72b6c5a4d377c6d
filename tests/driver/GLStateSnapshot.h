#pragma once
// The pieces of GL state a host cares about around a frame call, taken in one
// go, and the check that a frame left them as the host had them: its own
// framebuffers, viewport and blend/depth settings, program 0 and no texture
// on any of the first 16 units.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include <GL/glew.h>

namespace drivertest {

struct GLStateSnapshot {
  GLint drawFramebuffer = 0, readFramebuffer = 0, program = 0;
  std::array<GLint, 4> viewport{};
  GLboolean blend = GL_FALSE, depthTest = GL_FALSE, depthMask = GL_FALSE;
  GLint blendSrcRGB = 0, blendDstRGB = 0, blendSrcAlpha = 0, blendDstAlpha = 0, blendEquation = 0, depthFunc = 0;
  std::array<GLint, 16> unitTextures{};

  static GLStateSnapshot take() {
    GLStateSnapshot s;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.readFramebuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
    glGetIntegerv(GL_VIEWPORT, s.viewport.data());
    s.blend = glIsEnabled(GL_BLEND);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrcRGB);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDstRGB);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendDstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.blendEquation);
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    for (GLuint unit = 0; unit < 16; ++unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.unitTextures[unit]);
    }
    glActiveTexture(static_cast<GLenum>(active));
    return s;
  }
};

inline void expectSameHostState(const GLStateSnapshot& before, const GLStateSnapshot& after,
                                const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(after.drawFramebuffer, before.drawFramebuffer);
  EXPECT_EQ(after.readFramebuffer, before.readFramebuffer);
  EXPECT_EQ(after.viewport, before.viewport);
  EXPECT_EQ(after.program, 0);
  for (int unit = 0; unit < 16; ++unit) EXPECT_EQ(after.unitTextures[unit], 0) << "texture unit " << unit;
  EXPECT_EQ(after.blend, before.blend);
  EXPECT_EQ(after.blendSrcRGB, before.blendSrcRGB);
  EXPECT_EQ(after.blendDstRGB, before.blendDstRGB);
  EXPECT_EQ(after.blendSrcAlpha, before.blendSrcAlpha);
  EXPECT_EQ(after.blendDstAlpha, before.blendDstAlpha);
  EXPECT_EQ(after.blendEquation, before.blendEquation);
  EXPECT_EQ(after.depthTest, before.depthTest);
  EXPECT_EQ(after.depthMask, before.depthMask);
  EXPECT_EQ(after.depthFunc, before.depthFunc);
}

// A host with its own habits: a read framebuffer apart from the draw one, a
// viewport inset by a few pixels, blending on with separate factors, unusual
// depth settings and some other unit active.
inline void setHostHabits(GLuint drawFramebuffer, GLuint readFramebuffer, int width, int height) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
  glViewport(2, 1, width - 4, height - 2);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBlendEquation(GL_FUNC_ADD);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_GEQUAL);
  glActiveTexture(GL_TEXTURE7);
}

// Back to GL's defaults for the next test on the shared context.
inline void clearHostHabits() {
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace drivertest
