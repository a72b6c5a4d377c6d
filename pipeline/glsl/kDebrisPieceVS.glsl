#version 410 core
// Debris pieces drawn one instance each (the instance is the piece index):
// the quad covers every pixel the piece can reach, one pixel wider on every
// side, and the values that are the same at every pixel of the piece are
// worked out here once instead of at each pixel. A piece the renderer would
// skip everywhere gets a quad of no area.
layout(location = 1) in vec2 vUV;  // corner of the screen quad: 0 or 1 on each axis

uniform sampler2D s0Tex;  // position x, y, velocity x, y
uniform sampler2D s1Tex;  // life, gravity, angle, spin
uniform sampler2D s2Tex;  // size, phase seed, spawned, life scale
uniform sampler2D s3Tex;  // depth z, depth velocity, tilt, tilt speed
uniform float lastDt;     // this frame's interval in seconds: one frame of shutter
uniform float aspect;     // picture width / height
uniform float ptime;      // debris time in seconds
uniform vec2 targetSize;  // the accumulation targets in pixels

uniform float mLife;
uniform float mStretch;
uniform float mExpand;
uniform float mFlutA;
uniform float mFlutW;
uniform int mShape;

flat out int piece;
flat out vec4 placement;  // projected centre x, y; projected velocity x, y
flat out vec4 reach;      // speed, squared reach, size, shutter blur length
flat out vec4 lifetime;   // life, age, phase seed, end blur
flat out vec4 facing;     // flutter offset x, cos and sin of the angle, foreshortening
flat out vec4 surface;    // surface normal, diffuse light
flat out vec4 shade;      // back side dimming, nearness to the floor, depth z

const float kCameraDistance = 2.0;
const vec3 kKeyLight = vec3(-0.4472, 0.6202, 0.6202);
const float kMinSize = 1e-6;
// Outside the view on every side: a quad whose corners all sit here has no area.
const vec4 kNowhere = vec4(-2.0, -2.0, 0.0, 1.0);

bool isFiniteValue(float v)
{
    return (floatBitsToUint(v) & 0x7f800000u) != 0x7f800000u;
}

bool isFiniteTexel(vec4 v)
{
    return all(notEqual(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u)));
}

float h21(vec2 p)
{
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

void main()
{
    piece = gl_InstanceID;
    ivec2 texel = ivec2(piece, 0);
    vec4 S0 = texelFetch(s0Tex, texel, 0);
    vec4 S1 = texelFetch(s1Tex, texel, 0);
    vec4 S2 = texelFetch(s2Tex, texel, 0);
    vec4 S3 = texelFetch(s3Tex, texel, 0);
    gl_Position = kNowhere;
    // Broken and dead pieces draw nothing.
    if (!isFiniteTexel(S0) || !isFiniteTexel(S1) || !isFiniteTexel(S2) || !isFiniteTexel(S3)) return;
    if (S1.x <= 0.0) return;
    int shape = (mShape >= 0 && mShape <= 8) ? mShape : 8;
    // Pixel pieces flicker out at 15 steps per second.
    if (shape == 8 && h21(vec2(float(piece), floor(ptime * 15.0))) < 0.18) return;

    vec2 C = vec2(aspect * 0.5, 0.5);
    float shutterDt = max(lastDt, 0.0);
    float persp = kCameraDistance / max(kCameraDistance + S3.x, 0.35);
    vec2 cp = C + (vec2(S0.x * aspect, S0.y) - C) * persp;
    vec2 vP = vec2(S0.z * aspect, S0.w) * persp;
    float spd = length(vP);
    float sz0 = S2.x * persp;
    float ext = sz0 * (1.0 + mStretch * spd * 8.0) * (1.0 + mExpand) * 1.7 + mFlutA * 0.2 + spd * shutterDt * 1.5;
    float ext2 = ext * ext;
    if (!isFiniteValue(ext2) || !isFiniteValue(cp.x) || !isFiniteValue(cp.y)) return;

    float life = min(S1.x, 1.0);
    float age = (1.0 - life) * mLife;
    float ph = S2.y;
    float endB = 1.0 - smoothstep(0.0, 0.5, life);
    float sz = sz0 * (1.0 + mExpand * (1.0 - life)) * (1.0 + 0.35 * endB);
    if (!(sz > kMinSize)) return;
    float flX = mFlutA / max(mFlutW, 1e-3) * sin(mFlutW * age + ph) * persp;
    float blurLen = spd * shutterDt * 0.5 / max(sz, 1e-4);

    float ang = S1.z + (mFlutW > 0.0 ? 0.7 * sin(mFlutW * age + ph * 1.3) : 0.0);
    float tilt = S3.z + (mFlutW > 0.0 ? 0.9 * sin(mFlutW * 0.7 * age + ph) : 0.0);
    float ct = cos(tilt);
    float fore = max(abs(ct), shape == 2 ? 0.38 : 0.2);
    float ca = cos(ang);
    float sa = sin(ang);
    vec3 n = normalize(vec3(ca * sin(tilt), sa * sin(tilt), ct));

    placement = vec4(cp, vP);
    reach = vec4(spd, ext2, sz, blurLen);
    lifetime = vec4(life, age, ph, endB);
    facing = vec4(flX, ca, sa, fore);
    surface = vec4(n, abs(dot(n, kKeyLight)));
    shade = vec4(ct < 0.0 ? 0.62 : 1.0, exp(-max(S0.y - 0.03, 0.0) * 10.0), S3.x, 0.0);

    // The reach around the centre in output coordinates (0..1), one pixel
    // wider for rounding, and cut to just beyond the output so a huge reach
    // stays a well-behaved quad.
    float r = abs(ext);
    vec2 margin = 1.0 / targetSize;
    vec2 lo = clamp(vec2((cp.x - r) / aspect, cp.y - r) - margin, -margin, 1.0 + margin);
    vec2 hi = clamp(vec2((cp.x + r) / aspect, cp.y + r) + margin, -margin, 1.0 + margin);
    gl_Position = vec4(mix(lo, hi, vUV) * 2.0 - 1.0, 0.0, 1.0);
}
