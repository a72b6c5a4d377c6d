/*
 * Draws the motion field and the reveal history, each as one full-screen quad with its inputs
 * bound for that draw only. Sampler units and uniforms are set anew on every call, so nothing is
 * relied on from an earlier draw.
 */
#include "pipeline/MotionPasses.h"

namespace pipeline {

void drawMotion(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                const ffglex::RenderTarget& out, GLuint input, GLuint previous, Vec2 maxUV,
                Vec2 fieldTexel, float sens, float decay, float warm) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture inputTexture(0, input);
  ScopedUnitTexture prevTex(1, previous);
  program.setInt("inputTexture", 0);
  program.setInt("prevTex", 1);
  program.setVec2("maxUV", maxUV.x, maxUV.y);
  program.setVec2("fieldTexel", fieldTexel.x, fieldTexel.y);
  program.setFloat("sens", sens);
  program.setFloat("decay", decay);
  program.setFloat("warm", warm);
  quad.draw();
}

void drawRevealHistory(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                       const ffglex::RenderTarget& out, GLuint current, GLuint previous,
                       GLuint history, Vec2 texel, float thr, float decay, float warm) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture curTex(0, current);
  ScopedUnitTexture prevTex(1, previous);
  // The guards end last to first: units 2, 1 and 0 are unbound, and only then do the program and
  // the framebuffers go back.
  ScopedUnitTexture histTex(2, history);
  program.setInt("curTex", 0);
  program.setInt("prevTex", 1);
  program.setInt("histTex", 2);
  program.setVec2("texel", texel.x, texel.y);
  program.setFloat("thr", thr);
  program.setFloat("decay", decay);
  program.setFloat("warm", warm);
  quad.draw();
}

}  // namespace pipeline
