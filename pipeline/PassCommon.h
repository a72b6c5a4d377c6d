#pragma once
// What every analysis pass shares: the field vertex shader, a two-float value
// for uniforms, and the way a pass draws the quad into one target.
#include "gl/FullscreenQuad.h"
#include "gl/RenderTarget.h"
#include "gl/ShaderProgram.h"

extern const char kFieldVS[];  // position through to clip space, uv = vUV (0..1 over the target)

namespace pipeline {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
};

// Builds a field pass program: the field vertex shader with `fragmentSource`.
bool buildFieldProgram(ffglex::ShaderProgram& program, const char* fragmentSource);

}  // namespace pipeline
