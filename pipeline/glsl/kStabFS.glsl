#version 410 core
// Edge stabilisation of the input: low-passes small alpha flicker on the keyed
// edge while letting real changes through. Runs at the input's hardware size,
// so the whole texture (visible part or not) is copied texel for texel.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D inputTexture;  // host input, premultiplied
uniform sampler2D prevTex;       // previous stabilised frame, premultiplied
uniform float amin;              // blend floor for small changes (1 = no smoothing)
uniform float warm;              // > 0.5 once prevTex holds a valid frame

#ifdef STAB_COMPACT
// Only the texels the mask and motion fields read (kCompactStabLayoutFS).
uniform vec2 fieldTexel;  // size of one field texel in uv
uniform vec2 maxUV;       // visible part of the input's hardware texture
uniform vec2 fullSize;    // texels of the full layout this one stands for, the input's size
uniform float prevFull;   // > 0.5 on the first compact frame: prevTex still has the full layout
#endif

// A float input may carry NaN or infinity; such a value reads as 0 so it
// cannot stick in a history. Tested on the exponent bits, because a compiler
// may assume ordinary floats and fold isnan away.
vec4 finiteOrZero(vec4 v)
{
    return mix(v, vec4(0.0), equal(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u)));
}

void main()
{
    // When the input has the stabilised picture's size (no render scale, no
    // size limit), texel for texel: a fetch, with no filtering to pay for.
#ifdef STAB_COMPACT
    ivec2 slot = ivec2(gl_FragCoord.xy);
    ivec2 source = compactSourceTexel(slot, fieldTexel, maxUV, fullSize);
    vec4 c = finiteOrZero(texelFetch(inputTexture, source, 0));
    vec4 p = finiteOrZero(texelFetch(prevTex, prevFull > 0.5 ? source : slot, 0));
#elif defined(STAB_TEXEL_FOR_TEXEL)
    vec4 c = finiteOrZero(texelFetch(inputTexture, ivec2(gl_FragCoord.xy), 0));
    vec4 p = finiteOrZero(texelFetch(prevTex, ivec2(gl_FragCoord.xy), 0));
#else
    vec4 c = finiteOrZero(texture(inputTexture, uv));
    vec4 p = finiteOrZero(texture(prevTex, uv));
#endif

    // Flicker is small; a figure entering or leaving changes alpha by a lot
    // and must not leave a ghost behind.
    float k = clamp(clamp(amin, 0.0, 1.0) + smoothstep(0.1, 0.45, abs(c.a - p.a)), 0.0, 1.0);
    float alpha = warm > 0.5 ? mix(p.a, c.a, k) : c.a;

    // Below 0.02 the input's own colour is mostly quantisation noise, so a
    // fading texel keeps the colour it had on the previous frame.
    vec3 colour = vec3(0.0);
    if (c.a > 0.02)
        colour = c.rgb / c.a;
    else if (p.a > 0.001)
        colour = p.rgb / p.a;

    fragColor = vec4(colour * alpha, alpha);
}
