#pragma once
// Optical-flow body velocity with the inertial spring (two stages per frame),
// and the once-per-frame inertia low-pass for big outputs.
// Draw contract as in MaskFieldPasses.h.
#include "pipeline/PassCommon.h"

extern const char kPhysicsFS[];
extern const char kInertiaFS[];

namespace pipeline {

// stage 0 writes the velocity companion, stage 1 the physics field; both read
// the previous frame's pair.
void drawPhysics(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                 const ffglex::RenderTarget& out, GLuint maskField, GLuint phys, GLuint physVel,
                 Vec2 fieldTexel, float dt, float warm, float inertia, float stage);

void drawInertiaLowPass(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                        const ffglex::RenderTarget& out, GLuint phys, float aspYX);

}  // namespace pipeline
