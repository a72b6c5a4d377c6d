#include "pipeline/PhysicsPass.h"

namespace pipeline {

void drawPhysics(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                 const PhysicsStageInputs& inputs) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture field(0, inputs.maskField);
  ScopedUnitTexture phys(1, inputs.phys);
  ScopedUnitTexture physVel(2, inputs.physVel);
  program.setInt("fieldTex", 0);
  program.setInt("physTex", 1);
  program.setInt("physVTex", 2);
  program.setVec2("fieldTexel", inputs.fieldTexel.x, inputs.fieldTexel.y);
  program.setFloat("dt", inputs.dt);
  program.setFloat("warm", inputs.warm);
  program.setFloat("inertia", inputs.inertia);
  program.setFloat("stage", inputs.stage);
  quad.draw();
}

bool PhysicsPass::ensure(int width, int height) {
  // The spring and its velocity start at rest together: when one pair must
  // be made, both are.
  if (!phys.matches(width, height, GL_RGBA16F) || !physVel.matches(width, height, GL_RGBA16F)) {
    phys.release();
    physVel.release();
  }
  return phys.ensure(width, height, GL_RGBA16F) && physVel.ensure(width, height, GL_RGBA16F);
}

void PhysicsPass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs) {
  PhysicsStageInputs stage{inputs.maskField,
                           phys.newest().texture(),
                           physVel.newest().texture(),
                           inputs.fieldTexel,
                           inputs.dt,
                           phys.warmFlag(),
                           inputs.inertia,
                           0.0f};
  drawPhysics(program, quad, physVel.next(), stage);
  stage.stage = 1.0f;
  drawPhysics(program, quad, phys.next(), stage);
  phys.flip();
  physVel.flip();
}

void PhysicsPass::release() {
  program.release();
  phys.release();
  physVel.release();
}

}  // namespace pipeline
