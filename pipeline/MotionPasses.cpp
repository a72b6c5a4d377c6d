#include "pipeline/MotionPasses.h"

#include "gl/ScopedGuards.h"

namespace pipeline {

namespace {

// A texture bound on one unit for the length of a draw. Unbinding selects the
// unit again first, so several of these can live side by side and each still
// clears its own unit; unit 0 is left active afterwards.
class UnitTexture {
 public:
  UnitTexture(GLuint unit, GLuint texture) : unit(unit), select(unit), binding(texture) {}
  ~UnitTexture() {
    ffglex::ScopedTextureUnit reselect(unit);
    binding.endScope();
  }
  UnitTexture(const UnitTexture&) = delete;
  UnitTexture& operator=(const UnitTexture&) = delete;

 private:
  GLuint unit;
  ffglex::ScopedTextureUnit select;
  ffglex::Scoped2DTextureBinding binding;
};

}  // namespace

void drawMotion(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                const ffglex::RenderTarget& out, GLuint input, GLuint previous, Vec2 maxUV,
                Vec2 fieldTexel, float sens, float decay, float warm) {
  ffglex::ScopedFramebufferBinding framebuffer(out.framebufferName(), true);
  glViewport(0, 0, out.getWidth(), out.getHeight());
  ffglex::ScopedProgramUse use(program.programId());
  UnitTexture inputTexture(0, input);
  UnitTexture prevTex(1, previous);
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
  ffglex::ScopedFramebufferBinding framebuffer(out.framebufferName(), true);
  glViewport(0, 0, out.getWidth(), out.getHeight());
  ffglex::ScopedProgramUse use(program.programId());
  UnitTexture curTex(0, current);
  UnitTexture prevTex(1, previous);
  UnitTexture histTex(2, history);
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
