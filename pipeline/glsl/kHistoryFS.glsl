#version 410 core
// Reveal history at input resolution: where the stabilised picture changed
// between the last two frames, with a soft trail. Output: r = trail,
// g = this frame's change, b = 0, a = 1 (stored 8-bit).
in vec2 uv;
out vec4 fragColor;

uniform sampler2D curTex;   // newest stabilised input
uniform sampler2D prevTex;  // the stabilised input of the frame before
uniform sampler2D histTex;  // previous history
uniform vec2 texel;         // one texel of the stabilised input
uniform float thr;          // change that counts
uniform float decay;        // trail kept per frame
uniform float warm;         // 0 until two real frames exist

const vec3 kLuma601 = vec3(0.299, 0.587, 0.114);
// The thresholds "Motion_Sens" 1 and 0 give.
const float kMinThr = 0.03;
const float kMaxThr = 0.14;

// A float input may carry NaN or infinity; such a value reads as 0 so it
// cannot stick in a history. Tested on the exponent bits, because a compiler
// may assume ordinary floats and fold isnan away.
vec4 finiteOrZero(vec4 v)
{
    return mix(v, vec4(0.0), equal(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u)));
}

float historyAt(vec2 q) { return finiteOrZero(texture(histTex, q)).r; }

float changedAt(vec2 q, float threshold)
{
    vec4 cur = finiteOrZero(texture(curTex, q));
    vec4 prev = finiteOrZero(texture(prevTex, q));
    // The alpha term lets a dark figure moving over transparency register,
    // where the premultiplied colour is 0 on both sides.
    float change = max(abs(dot(cur.rgb - prev.rgb, kLuma601)), 0.8 * abs(cur.a - prev.a));
    return step(threshold, change);
}

void main()
{
    float threshold = clamp(thr, kMinThr, kMaxThr);
    float n = 0.0;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            n += changedAt(uv + vec2(i, j) * texel, threshold);
        }
    }
    // Isolated changed pixels are noise; a patch of five or more counts fully.
    float raw = smoothstep(2.5, 5.0, n) * clamp(warm, 0.0, 1.0);

    float hb = 0.5 * historyAt(uv)
             + 0.125 * (historyAt(uv + vec2(2.0 * texel.x, 0.0))
                      + historyAt(uv - vec2(2.0 * texel.x, 0.0))
                      + historyAt(uv + vec2(0.0, 2.0 * texel.y))
                      + historyAt(uv - vec2(0.0, 2.0 * texel.y)));
    float h = max(raw, hb * clamp(decay, 0.0, 1.0));

    fragColor = vec4(h, raw, 0.0, 1.0);
}
