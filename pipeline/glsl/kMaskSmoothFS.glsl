#version 410 core
// Temporal smoothing of the mask field, each channel on its own: small
// changes (edge flicker) are low-passed, large ones (real movement) are
// followed at once.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D curTex;   // this frame's blurred field
uniform sampler2D prevTex;  // previous smoothed field
uniform float amin;         // blend floor for small changes (1 = no smoothing)
uniform float warm;         // > 0.5 once prevTex holds a valid field

// A float input may carry NaN or infinity; such a value reads as 0 so it
// cannot stick in a history. Tested on the exponent bits, because a compiler
// may assume ordinary floats and fold isnan away.
vec4 finiteOrZero(vec4 v)
{
    return mix(v, vec4(0.0), equal(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u)));
}

void main()
{
    // Half floats overflow to infinity, so even a finite input can leave one here.
    vec4 c = finiteOrZero(texture(curTex, uv));
    vec4 p = finiteOrZero(texture(prevTex, uv));
    vec4 a = clamp(clamp(amin, 0.0, 1.0) + smoothstep(vec4(0.06), vec4(0.35), abs(c - p)), 0.0, 1.0);
    fragColor = warm > 0.5 ? mix(p, c, a) : c;
}
