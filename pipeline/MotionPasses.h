#pragma once
// The motion field (field size) and the motion-reveal history (input size).
// Draw contract as in MaskFieldPasses.h.
#include "pipeline/PassCommon.h"

extern const char kMotionFS[];
extern const char kHistoryFS[];

namespace pipeline {

void drawMotion(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                const ffglex::RenderTarget& out, GLuint input, GLuint previous, Vec2 maxUV,
                Vec2 fieldTexel, float sens, float decay, float warm);

void drawRevealHistory(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                       const ffglex::RenderTarget& out, GLuint current, GLuint previous,
                       GLuint history, Vec2 texel, float thr, float decay, float warm);

}  // namespace pipeline
