#version 410 core
// Signal derivatives of the physics flow, once per field texel, into a target
// one texel larger than the field on every side:
//   r = signal(x + 1) - signal(x - 1), g = signal(y + 1) - signal(y - 1),
//   b = signal - the previous frame's signal.
// The flow window samples these bilinearly where it used to take central
// differences of bilinear samples; both are the same sum, because the window
// points and their one-texel-apart neighbours share filter weights. The ring
// outside the field holds what those differences give beyond the border
// (0 across it, the edge row along it), so clamp-to-edge keeps them exact.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D fieldTex;  // newest mask field (g = small blur, a = luma)
uniform sampler2D physVTex;  // previous velocity companion (b = mask g, a = luma)

// A float input may carry NaN or infinity; such a value reads as 0 so it
// cannot stick in a history. Tested on the exponent bits, because a compiler
// may assume ordinary floats and fold isnan away.
vec4 finiteOrZero(vec4 v)
{
    return mix(v, vec4(0.0), equal(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u)));
}

ivec2 lastTexel;

// Soft mask plus a quarter of the luma: tracks the body and its texture.
float signalAt(ivec2 k)
{
    vec4 m = texelFetch(fieldTex, clamp(k, ivec2(0), lastTexel), 0);
    return 0.75 * m.g + 0.25 * m.a;
}

float previousSignalAt(ivec2 k)
{
    vec4 v = finiteOrZero(texelFetch(physVTex, clamp(k, ivec2(0), lastTexel), 0));
    return 0.75 * v.b + 0.25 * v.a;
}

void main()
{
    lastTexel = textureSize(fieldTex, 0) - 1;
    ivec2 k = ivec2(gl_FragCoord.xy) - 1;
    float gx = signalAt(k + ivec2(1, 0)) - signalAt(k - ivec2(1, 0));
    float gy = signalAt(k + ivec2(0, 1)) - signalAt(k - ivec2(0, 1));
    float gt = signalAt(k) - previousSignalAt(k);
    fragColor = vec4(gx, gy, gt, 0.0);
}
