#version 410 core
// The floor contact shadow of one debris piece per instance (the instance is
// the piece index): a quad over the band at the bottom of the output where
// the shadow lives, as wide as the shadow is above zero (beyond it the
// Gaussian underflows to exactly 0), one pixel wider on every side. Pieces
// that cast no shadow get a quad of no area.
layout(location = 1) in vec2 vUV;  // corner of the screen quad: 0 or 1 on each axis

uniform sampler2D s0Tex;  // position x, y, velocity x, y
uniform sampler2D s1Tex;  // life, gravity, angle, spin
uniform sampler2D s2Tex;  // size, phase seed, spawned, life scale
uniform sampler2D s3Tex;  // depth z, depth velocity, tilt, tilt speed
uniform float aspect;     // picture width / height
uniform vec2 targetSize;  // the accumulation targets in pixels

flat out vec4 shadowShape;  // projected centre x, the Gaussian's divisor, height factor

const float kCameraDistance = 2.0;
// exp(-120) is far below the smallest float.
const float kUnderflow = 120.0;
const float kBand = 0.08;
const vec4 kNowhere = vec4(-2.0, -2.0, 0.0, 1.0);

bool isFiniteValue(float v)
{
    return (floatBitsToUint(v) & 0x7f800000u) != 0x7f800000u;
}

bool isFiniteTexel(vec4 v)
{
    return all(notEqual(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u)));
}

void main()
{
    ivec2 texel = ivec2(gl_InstanceID, 0);
    vec4 S0 = texelFetch(s0Tex, texel, 0);
    vec4 S1 = texelFetch(s1Tex, texel, 0);
    vec4 S2 = texelFetch(s2Tex, texel, 0);
    vec4 S3 = texelFetch(s3Tex, texel, 0);
    gl_Position = kNowhere;
    if (!isFiniteTexel(S0) || !isFiniteTexel(S1) || !isFiniteTexel(S2) || !isFiniteTexel(S3)) return;
    float hgt = S0.y - 0.03;
    // Too high, or dead: the loop's shadow is 0 there (a max with 0 changes nothing).
    if (!(hgt < 0.2) || !(S1.x >= 0.001)) return;

    float persp = kCameraDistance / max(kCameraDistance + S3.x, 0.35);
    float cpx = aspect * 0.5 + (S0.x * aspect - aspect * 0.5) * persp;
    float sz0 = S2.x * persp;
    float divisor = max(2.0 * sz0 * sz0, 1e-6);
    float halfWidth = sqrt(kUnderflow * divisor);
    if (!isFiniteValue(cpx) || !isFiniteValue(halfWidth)) return;
    shadowShape = vec4(cpx, divisor, exp(-max(hgt, 0.0) * 12.0), 0.0);

    vec2 margin = 1.0 / targetSize;
    vec2 lo = clamp(vec2((cpx - halfWidth) / aspect, 0.0) - margin, -margin, 1.0 + margin);
    vec2 hi = clamp(vec2((cpx + halfWidth) / aspect, kBand) + margin, -margin, 1.0 + margin);
    gl_Position = vec4(mix(lo, hi, vUV) * 2.0 - 1.0, 0.0, 1.0);
}
