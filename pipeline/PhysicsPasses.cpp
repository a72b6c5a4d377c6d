/*
 * Two stateless draws: each binds its inputs, sets every uniform by name on every call and draws
 * the quad once into the caller's target.
 */
#include "pipeline/PhysicsPasses.h"

namespace pipeline {

void drawPhysics(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                 const ffglex::RenderTarget& out, GLuint maskField, GLuint phys, GLuint physVel,
                 Vec2 fieldTexel, float dt, float warm, float inertia, float stage) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture fieldTex(0, maskField);
  ScopedUnitTexture physTex(1, phys);
  ScopedUnitTexture physVTex(2, physVel);
  // These values repeat the unit numbers bound above, so the two must change together. The scoped
  // bindings last until the function returns, which keeps them in place for the quad.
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
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture physTex(0, phys);
  program.setInt("physTex", 0);
  program.setFloat("aspYX", aspYX);
  quad.draw();
}

}  // namespace pipeline
