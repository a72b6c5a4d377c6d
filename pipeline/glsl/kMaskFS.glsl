#version 410 core
// Mask extraction: figure coverage and premultiplied luma of the input, taken
// as a 2 x 2 supersample inside each field texel so that thin edges do not
// alias at field resolution.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D inputTexture;  // current input (host or stabilised), premultiplied
uniform vec2 maxUV;              // visible part of the input's hardware texture
uniform vec2 fieldTexel;         // size of one field texel in uv
uniform float maskMode;          // 0 alpha, 1 luma key, 2 whole frame
uniform float lumaKey;           // luma threshold of the key

#ifdef MASK_COMPACT
// inputTexture holds the stabilised picture in the compact layout
// (kCompactStabLayoutFS); the taps are placed as on the full one.
uniform vec2 fullSize;  // texels of the full layout
#endif

const vec3 kRec601 = vec3(0.299, 0.587, 0.114);

// A float input may carry NaN or infinity; such a value reads as 0 so it
// cannot stick in a history. Tested on the exponent bits, because a compiler
// may assume ordinary floats and fold isnan away.
vec4 finiteOrZero(vec4 v)
{
    return mix(v, vec4(0.0), equal(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u)));
}

void main()
{
    // Option values arrive as floats; round so 1.9999 still means 2.
    int mode = int(clamp(maskMode, 0.0, 2.0) + 0.5);
    // Held to the control's range: the key's ramp keeps its lower edge below its upper one.
    float key = clamp(lumaKey, 0.0, 1.0);
    vec2 o = fieldTexel * 0.25;
    vec2 taps[4] = vec2[4](vec2(-o.x, -o.y), vec2(o.x, -o.y), vec2(-o.x, o.y), vec2(o.x, o.y));

    float coverage = 0.0;
    float luma = 0.0;
    for (int i = 0; i < 4; ++i) {
        // Clamping before the maxUV scale keeps taps off the texels outside
        // the visible picture.
        vec2 q = clamp(uv + taps[i], 0.0, 1.0);
#ifdef MASK_COMPACT
        vec2 at = compactTapUV(q * maxUV, ivec2(gl_FragCoord.xy), ivec2(i & 1, i >> 1), fieldTexel, maxUV, fullSize,
                               vec2(textureSize(inputTexture, 0)));
#else
        vec2 at = q * maxUV;
#endif
        vec4 c = finiteOrZero(texture(inputTexture, at));

        vec3 straight = c.a > 0.0001 ? c.rgb / c.a : vec3(0.0);
        float y = dot(straight, kRec601);

        float m;
        if (mode == 0)
            m = c.a;
        else if (mode == 1)
            // Keyed on straight luma, so a half-transparent edge keys like its
            // opaque neighbours; texels with no alpha never count.
            m = c.a >= 0.0001 ? smoothstep(key - 0.04, key + 0.04, y) : 0.0;
        else
            m = 1.0;

        coverage += m;
        luma += y * c.a;
    }
    fragColor = vec4(coverage * 0.25, 0.0, 0.0, luma * 0.25);
}
