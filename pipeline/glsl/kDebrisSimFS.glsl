#version 410 core
// Placeholder until the simulation lands: every piece keeps its state.
in vec2 uv;
out vec4 fragColor;
uniform sampler2D s0Tex;
uniform sampler2D s1Tex;
uniform sampler2D s2Tex;
uniform sampler2D s3Tex;
uniform float stage;

void main()
{
    ivec2 texel = ivec2(int(gl_FragCoord.x), 0);
    if (stage < 0.5) fragColor = texelFetch(s0Tex, texel, 0);
    else if (stage < 1.5) fragColor = texelFetch(s1Tex, texel, 0);
    else if (stage < 2.5) fragColor = texelFetch(s2Tex, texel, 0);
    else fragColor = texelFetch(s3Tex, texel, 0);
}
