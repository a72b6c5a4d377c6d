#version 410 core
// Motion field: how much the picture's luma changed since the last frame, with
// a trail that fades and spreads out instead of sticking where motion stopped.
// Output: r = trail, g = this frame's change, b = this frame's luma, a = 1.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D inputTexture;  // current input, premultiplied, hardware layout
uniform sampler2D prevTex;       // previous motion field
uniform vec2 maxUV;              // visible picture inside the hardware texture
uniform vec2 fieldTexel;
uniform float sens;              // 0..1, higher notices smaller changes
uniform float decay;             // trail kept per frame
uniform float warm;              // 0 while the previous field holds nothing real

#ifdef MOTION_COMPACT
// inputTexture holds the stabilised picture in the compact layout
// (kCompactStabLayoutFS); the taps are placed as on the full one.
uniform vec2 fullSize;  // texels of the full layout
#endif

const vec3 kLuma601 = vec3(0.299, 0.587, 0.114);

// A float input may carry NaN or infinity; such a value reads as 0 so it
// cannot stick in a history. Tested on the exponent bits, because a compiler
// may assume ordinary floats and fold isnan away.
vec4 finiteOrZero(vec4 v)
{
    return mix(v, vec4(0.0), equal(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u)));
}

// `tap` 0 to 3: which corner of the supersample q is, lower x first.
float lumaAt(vec2 q, int tap)
{
#ifdef MOTION_COMPACT
    vec2 at = compactTapUV(clamp(q, 0.0, 1.0) * maxUV, ivec2(gl_FragCoord.xy), ivec2(tap & 1, tap >> 1), fieldTexel,
                           maxUV, fullSize, vec2(textureSize(inputTexture, 0)));
#else
    vec2 at = clamp(q, 0.0, 1.0) * maxUV;
#endif
    return dot(finiteOrZero(texture(inputTexture, at)).rgb, kLuma601);
}

vec4 previousAt(vec2 q) { return finiteOrZero(texture(prevTex, q)); }

void main()
{
    // 2 x 2 supersample inside the field texel, so thin features still count.
    vec2 o = fieldTexel * 0.25;
    float Lc = 0.25 * (lumaAt(uv + vec2(-o.x, -o.y), 0) + lumaAt(uv + vec2(o.x, -o.y), 1)
                     + lumaAt(uv + vec2(-o.x, o.y), 2) + lumaAt(uv + vec2(o.x, o.y), 3));

    vec4 p = previousAt(uv);
    // Held to the control's range: beyond sensitivity 1.2 the ramp's edges would cross.
    float thr = mix(0.14, 0.012, clamp(sens, 0.0, 1.0));
    // The ramp widens with the threshold so a coarse setting is not all-or-nothing.
    float raw = smoothstep(thr, 2.5 * thr + 0.02, abs(Lc - p.b)) * clamp(warm, 0.0, 1.0);

    float nb = 0.25 * (previousAt(uv + vec2(fieldTexel.x, 0.0)).r
                     + previousAt(uv - vec2(fieldTexel.x, 0.0)).r
                     + previousAt(uv + vec2(0.0, fieldTexel.y)).r
                     + previousAt(uv - vec2(0.0, fieldTexel.y)).r);
    // Half a step towards the neighbours each frame: the trail blurs as it
    // fades. A decay above 1 would let it grow without end.
    float hist = max(raw, mix(p.r, nb, 0.5) * clamp(decay, 0.0, 1.0));

    fragColor = vec4(hist, raw, Lc, 1.0);
}
