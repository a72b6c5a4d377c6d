#pragma once
// The edge stabilisation of the input and the four passes that make the mask
// field: extraction, horizontal and vertical blur, temporal smoothing.
// Each draw binds `out` (restoring the previous framebuffers afterwards), sets
// the viewport to the target's size, and leaves program 0 and unit 0 active
// with nothing bound. The caller restores its own viewport.
#include "pipeline/PassCommon.h"

extern const char kStabFS[];
extern const char kMaskFS[];
extern const char kBlurFS[];
extern const char kMaskSmoothFS[];

namespace pipeline {

void drawStabilisation(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                       const ffglex::RenderTarget& out, GLuint hostInput, GLuint previous,
                       float amin, float warm);

void drawMaskExtraction(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                        const ffglex::RenderTarget& out, GLuint input, Vec2 maxUV, Vec2 fieldTexel,
                        float maskMode, float lumaKey);

// passIndex 0: horizontal (dir = (1/480, 0)); 1: vertical (dir = (0, 1/fieldHeight)).
void drawBlur(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
              const ffglex::RenderTarget& out, GLuint src, Vec2 dir, float passIndex);

void drawMaskSmoothing(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                       const ffglex::RenderTarget& out, GLuint current, GLuint previous,
                       float amin, float warm);

}  // namespace pipeline
