/*
 * GLSL source texts that open an effect's fragment shader and form its whole vertex shader.
 */
#include "gl/EffectScaffold.h"

namespace ffglex {

// GLSL wants #version before any other statement, so this text must lead the joined source.
const char* const kPluginPreambleFS = R"(#version 410 core
out vec4 fragColor;
uniform vec2 resolution;
uniform float time;
uniform float deltaTime;
uniform int frame;
uniform float bpm;
uniform float phase;
)";

const char* const kEffectInputFS = R"(in vec2 i_uv;
uniform sampler2D inputTexture;
)";

// With maxUV (0.5, 1), the corner vUV (1, 1) gives i_uv (0.5, 1).
const char* const kEffectVS = R"(#version 410 core
uniform vec2 maxUV;
layout(location = 0) in vec4 vPosition;
layout(location = 1) in vec2 vUV;
out vec2 i_uv;
void main() {
  gl_Position = vPosition;
  i_uv = vUV * maxUV;
}
)";

}  // namespace ffglex
