#include "pipeline/PhysicsPasses.h"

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

void drawPhysics(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                 const ffglex::RenderTarget& out, GLuint maskField, GLuint phys, GLuint physVel,
                 Vec2 fieldTexel, float dt, float warm, float inertia, float stage) {
  ffglex::ScopedFramebufferBinding framebuffer(out.framebufferName(), true);
  glViewport(0, 0, out.getWidth(), out.getHeight());
  ffglex::ScopedProgramUse use(program.programId());
  UnitTexture fieldTex(0, maskField);
  UnitTexture physTex(1, phys);
  UnitTexture physVTex(2, physVel);
  program.setInt("fieldTex", 0);
  program.setInt("physTex", 1);
  program.setInt("physVTex", 2);
  program.setVec2("fieldTexel", fieldTexel.x, fieldTexel.y);
  program.setFloat("dt", dt);
  program.setFloat("warm", warm);
  program.setFloat("inertia", inertia);
  program.setFloat("stage", stage);
  quad.draw();
}

void drawInertiaLowPass(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                        const ffglex::RenderTarget& out, GLuint phys, float aspYX) {
  ffglex::ScopedFramebufferBinding framebuffer(out.framebufferName(), true);
  glViewport(0, 0, out.getWidth(), out.getHeight());
  ffglex::ScopedProgramUse use(program.programId());
  UnitTexture physTex(0, phys);
  program.setInt("physTex", 0);
  program.setFloat("aspYX", aspYX);
  quad.draw();
}

}  // namespace pipeline
