#pragma once
// The pieces of GL state a host cares about around a frame call, taken in one
// go, and the checks that a frame left them as the host had them: its own
// framebuffers, viewport, blend/depth settings and program, and no texture
// on any of the first 16 units; or, for a host that left all sorts of state
// on, every piece as it was.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace drivertest {

struct GLStateSnapshot {
  GLint drawFramebuffer = 0, readFramebuffer = 0, program = 0;
  std::array<GLint, 4> viewport{};
  GLboolean blend = GL_FALSE, depthTest = GL_FALSE, depthMask = GL_FALSE;
  GLint blendSrcRGB = 0, blendDstRGB = 0, blendSrcAlpha = 0, blendDstAlpha = 0, blendEquation = 0, depthFunc = 0;
  std::array<GLint, 16> unitTextures{};
  // The rest of what a frame may touch or depend on.
  GLint blendEquationAlpha = 0, cullFaceMode = 0, frontFace = 0, activeTexture = 0;
  GLint vertexArray = 0, arrayBuffer = 0, unpackBuffer = 0, unpackAlignment = 0, packAlignment = 0;
  std::array<GLint, 4> scissorBox{};
  std::array<GLboolean, 4> colorMask{};
  std::array<GLint, 2> polygonMode{};
  std::array<GLfloat, 4> clearColour{};
  std::array<GLint, 16> unitSamplers{};
  // glIsEnabled of each of kSwitches, in that order.
  static constexpr std::array<std::pair<GLenum, const char*>, 10> kSwitches = {{
      {GL_STENCIL_TEST, "stencil test"},
      {GL_SCISSOR_TEST, "scissor test"},
      {GL_CULL_FACE, "cull face"},
      {GL_RASTERIZER_DISCARD, "rasterizer discard"},
      {GL_COLOR_LOGIC_OP, "colour logic op"},
      {GL_POLYGON_SMOOTH, "polygon smooth"},
      {GL_FRAMEBUFFER_SRGB, "framebuffer sRGB"},
      {GL_SAMPLE_ALPHA_TO_COVERAGE, "sample alpha to coverage"},
      {GL_SAMPLE_COVERAGE, "sample coverage"},
      {GL_SAMPLE_MASK, "sample mask"},
  }};
  std::array<GLboolean, kSwitches.size()> switches{};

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
    s.takeTheRest();
    return s;
  }

  // Every piece as named values, for a comparison that says which piece differs.
  std::vector<std::pair<std::string, std::vector<double>>> pieces() const {
    auto values = [](const auto&... value) { return std::vector<double>{static_cast<double>(value)...}; };
    std::vector<std::pair<std::string, std::vector<double>>> all = {
        {"framebuffers", values(drawFramebuffer, readFramebuffer)},
        {"viewport", values(viewport[0], viewport[1], viewport[2], viewport[3])},
        {"program", values(program)},
        {"blend", values(blend, blendSrcRGB, blendDstRGB, blendSrcAlpha, blendDstAlpha)},
        {"blend equations", values(blendEquation, blendEquationAlpha)},
        {"depth", values(depthTest, depthMask, depthFunc)},
        {"scissor box", values(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3])},
        {"cull face mode and front face", values(cullFaceMode, frontFace)},
        {"colour mask", values(colorMask[0], colorMask[1], colorMask[2], colorMask[3])},
        {"polygon mode", values(polygonMode[0], polygonMode[1])},
        {"clear colour", values(clearColour[0], clearColour[1], clearColour[2], clearColour[3])},
        {"active texture", values(activeTexture)},
        {"vertex array and array buffer", values(vertexArray, arrayBuffer)},
        {"pixel unpack buffer", values(unpackBuffer)},
        {"unpack and pack alignment", values(unpackAlignment, packAlignment)},
    };
    for (std::size_t i = 0; i < kSwitches.size(); ++i) all.push_back({kSwitches[i].second, values(switches[i])});
    for (int unit = 0; unit < 16; ++unit) {
      all.push_back(
          {"texture and sampler on unit " + std::to_string(unit), values(unitTextures[unit], unitSamplers[unit])});
    }
    return all;
  }

 private:
  void takeTheRest() {
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEquationAlpha);
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFaceMode);
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox.data());
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask.data());
    glGetIntegerv(GL_POLYGON_MODE, polygonMode.data());
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour.data());
    for (std::size_t i = 0; i < kSwitches.size(); ++i) switches[i] = glIsEnabled(kSwitches[i].first);
    for (GLuint unit = 0; unit < 16; ++unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glGetIntegerv(GL_SAMPLER_BINDING, &unitSamplers[unit]);
    }
    glActiveTexture(static_cast<GLenum>(activeTexture));
  }
};

inline void expectSameHostState(const GLStateSnapshot& before, const GLStateSnapshot& after, const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(after.drawFramebuffer, before.drawFramebuffer);
  EXPECT_EQ(after.readFramebuffer, before.readFramebuffer);
  EXPECT_EQ(after.viewport, before.viewport);
  EXPECT_EQ(after.program, before.program);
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

// Every piece as the host had it, its program included.
inline void expectEveryPieceAsTheHostHadIt(const GLStateSnapshot& before, const GLStateSnapshot& after,
                                           const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(after.program, before.program);
  const auto expectedPieces = before.pieces();
  const auto afterPieces = after.pieces();
  for (std::size_t i = 0; i < expectedPieces.size(); ++i)
    EXPECT_EQ(afterPieces[i].second, expectedPieces[i].second) << expectedPieces[i].first;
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
