/*
 * Draws the stabilisation, mask extraction, blur and mask smoothing passes as full-screen quads.
 * Each public function only supplies its uniforms as a lambda; one of two templates binds the
 * target, the program and the textures, runs the lambda and draws. Nothing is kept between calls,
 * so the caller passes in the history texture and decides which one is the previous result.
 */
#include "pipeline/MaskFieldPasses.h"

namespace pipeline {

namespace {

// Sampler units of the mask passes: the current picture on 0, history on 1.
constexpr GLuint kCurrentUnit = 0;
constexpr GLuint kHistoryUnit = 1;

// A pass that reads one texture on unit 0.
template <typename SetUniforms>
void drawSingleInput(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                     const ffglex::RenderTarget& out, GLuint input, SetUniforms setUniforms) {
  // Declared first so that it is destroyed last: the texture is unbound before the program and the
  // framebuffers are put back.
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture inputBinding(kCurrentUnit, input);
  // Must come after the pass is set up, since setting a uniform acts on the program in use.
  setUniforms();
  quad.draw();
}

// A temporal pass: the current picture on unit 0, the previous result on unit 1.
template <typename SetUniforms>
void drawWithHistory(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                     const ffglex::RenderTarget& out, GLuint current, GLuint previous,
                     SetUniforms setUniforms) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture currentBinding(kCurrentUnit, current);
  // `previous` must not be the texture behind `out`: GL leaves sampling a texture while drawing
  // into it undefined.
  ScopedUnitTexture historyBinding(kHistoryUnit, previous);
  setUniforms();
  quad.draw();
}

}  // namespace

void drawStabilisation(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                       const ffglex::RenderTarget& out, GLuint hostInput, GLuint previous,
                       float amin, float warm) {
  drawWithHistory(program, quad, out, hostInput, previous, [&] {
    program.setInt("inputTexture", kCurrentUnit);
    program.setInt("prevTex", kHistoryUnit);
    program.setFloat("amin", amin);
    program.setFloat("warm", warm);
  });
}

void drawMaskExtraction(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                        const ffglex::RenderTarget& out, GLuint input, Vec2 maxUV, Vec2 fieldTexel,
                        float maskMode, float lumaKey) {
  drawSingleInput(program, quad, out, input, [&] {
    program.setInt("inputTexture", kCurrentUnit);
    program.setVec2("maxUV", maxUV.x, maxUV.y);
    program.setVec2("fieldTexel", fieldTexel.x, fieldTexel.y);
    program.setFloat("maskMode", maskMode);
    program.setFloat("lumaKey", lumaKey);
  });
}

// Blurs along one axis per call. A full blur takes two, the second reading the first one's result
// through `src`, so the two need different targets.
void drawBlur(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
              const ffglex::RenderTarget& out, GLuint src, Vec2 dir, float passIndex) {
  drawSingleInput(program, quad, out, src, [&] {
    program.setInt("src", kCurrentUnit);
    program.setVec2("dir", dir.x, dir.y);
    program.setFloat("passIndex", passIndex);
  });
}

void drawMaskSmoothing(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                       const ffglex::RenderTarget& out, GLuint current, GLuint previous,
                       float amin, float warm) {
  drawWithHistory(program, quad, out, current, previous, [&] {
    program.setInt("curTex", kCurrentUnit);
    program.setInt("prevTex", kHistoryUnit);
    program.setFloat("amin", amin);
    program.setFloat("warm", warm);
  });
}

}  // namespace pipeline
