#version 410 core
// Debris piece renderer: the effect's picture with the 96 pieces in front of
// it or behind it, each shaped, lit and blurred by its material (the shading,
// kDebrisShadingFS, stands before this text). Pieces are taken in index
// order, so a later piece lies over an earlier one on its side.
// The output is always valid premultiplied RGBA.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D s0Tex;     // position x, y, velocity x, y
uniform sampler2D s1Tex;     // life, gravity, angle, spin
uniform sampler2D s2Tex;     // size, phase seed, spawned, life scale
uniform sampler2D s3Tex;     // depth z, depth velocity, tilt, tilt speed
uniform float lastDt;        // this frame's interval in seconds: one frame of shutter

uniform float mFlutA;
uniform float mFlutW;
uniform int mShape;  // 0 fragment, 1 polygon, 2 leaf, 3 droplet, 4 gas, 5 light, 6 spark, 7 dust, 8 pixel

const int kPieces = 96;
// About two picture heights from the performer to the camera.
const float kCameraDistance = 2.0;
// Below this size (picture heights) a piece covers no pixel, and its local
// coordinates, offsets divided by the size, would not be defined.
const float kMinSize = 1e-6;

// Not finite reads as 0, tested on the exponent bits like isFiniteValue.
vec4 finiteOrZero(vec4 v)
{
    return mix(v, vec4(0.0), equal(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u)));
}

void main()
{
    vec4 f = texture(fxTex, uv);
    vec2 P = vec2(uv.x * aspect, uv.y);
    vec2 C = vec2(aspect * 0.5, 0.5);
    // Any value outside 0..8 draws as pixels.
    int shape = (mShape >= 0 && mShape <= 8) ? mShape : 8;
    // A negative interval would make the shutter divide by zero.
    float shutterDt = max(lastDt, 0.0);

    vec4 front = vec4(0.0);
    vec4 back = vec4(0.0);
    vec3 glowF = vec3(0.0);
    vec3 glowB = vec3(0.0);
    float floorShadow = 0.0;

    for (int i = 0; i < kPieces; ++i) {
        ivec2 texel = ivec2(i, 0);
        vec4 S0 = texelFetch(s0Tex, texel, 0);
        vec4 S2 = texelFetch(s2Tex, texel, 0);
        vec4 S3 = texelFetch(s3Tex, texel, 0);
        // A broken piece draws nothing, not even a shadow.
        if (!isFiniteTexel(S0) || !isFiniteTexel(S2) || !isFiniteTexel(S3)) continue;

        // Nearer pieces are bigger, farther ones smaller.
        float persp = kCameraDistance / max(kCameraDistance + S3.x, 0.35);
        vec2 cp = C + (vec2(S0.x * aspect, S0.y) - C) * persp;
        vec2 vP = vec2(S0.z * aspect, S0.w) * persp;
        float spd = length(vP);
        float sz0 = S2.x * persp;

        float ext = sz0 * (1.0 + mStretch * spd * 8.0) * (1.0 + mExpand) * 1.7 + mFlutA * 0.2 + spd * shutterDt * 1.5;
        vec2 dp0 = P - cp;

        // Contact shadow on the floor, before any other test: a piece lying
        // just out of reach still darkens the floor under it.
        float hgt = S0.y - 0.03;
        if (hgt < 0.2 && uv.y < 0.08) {
            vec4 S1s = texelFetch(s1Tex, texel, 0);
            if (!isFiniteTexel(S1s)) continue;
            vec2 sp = vec2(P.x - cp.x, (P.y - 0.03) * 5.0);
            float alive = S1s.x >= 0.001 ? 1.0 : 0.0;
            float shadow = exp(-dot(sp, sp) / max(2.0 * sz0 * sz0, 1e-6)) * exp(-max(hgt, 0.0) * 12.0) * alive * 0.5;
            // A far-off giant piece can make inf / inf here.
            if (isFiniteValue(shadow)) floorShadow = max(floorShadow, shadow);
        }

        // Out of reach. NaN and infinity fail too (a NaN reach would pass a
        // plain "farther than" test); the bit test holds where a compiler
        // rewrites the negated comparison.
        float dist2 = dot(dp0, dp0);
        float ext2 = ext * ext;
        if (!isFiniteValue(dist2) || !isFiniteValue(ext2) || !(dist2 <= ext2)) continue;
        vec4 S1 = texelFetch(s1Tex, texel, 0);
        if (!isFiniteTexel(S1)) continue;
        if (S1.x <= 0.0) continue;

        // A piece is never more alive than at birth; above 1 the gas puff's
        // spread below would pass through zero.
        float life = min(S1.x, 1.0);
        float age = (1.0 - life) * mLife;
        float ph = S2.y;
        // In the last part of its life a piece melts into a blur and goes.
        float endB = 1.0 - smoothstep(0.0, 0.5, life);
        float sz = sz0 * (1.0 + mExpand * (1.0 - life)) * (1.0 + 0.35 * endB);
        if (!(sz > kMinSize)) continue;

        vec2 fl = vec2(mFlutA / max(mFlutW, 1e-3) * sin(mFlutW * age + ph), 0.0) * persp;
        vec2 dp = dp0 - fl;

        // One frame of shutter: the blur's length in piece sizes.
        float blurLen = spd * shutterDt * 0.5 / max(sz, 1e-4);

        float ang = S1.z + (mFlutW > 0.0 ? 0.7 * sin(mFlutW * age + ph * 1.3) : 0.0);
        float tilt = S3.z + (mFlutW > 0.0 ? 0.9 * sin(mFlutW * 0.7 * age + ph) : 0.0);
        float ct = cos(tilt);
        // Leaves glide mostly face-on.
        float fore = max(abs(ct), shape == 2 ? 0.38 : 0.2);
        float ca = cos(ang);
        float sa = sin(ang);
        vec3 n = normalize(vec3(ca * sin(tilt), sa * sin(tilt), ct));
        float dif = abs(dot(n, kKeyLight));
        float backside = ct < 0.0 ? 0.62 : 1.0;
        float nearFloor = exp(-max(S0.y - 0.03, 0.0) * 10.0);

        // Pixels flicker out at 15 steps per second.
        if (shape == 8 && h21(vec2(float(i), floor(ptime * 15.0))) < 0.18) continue;

        Piece p = Piece(i, cp, vP, spd, sz, blurLen, life, age, ph, endB,
                        fore, ca, sa, n, dif, backside, nearFloor, S3.x);
        PieceLook look = shadePiece(shape, p, P, uv, dp, surroundingLight(uv));
        vec4 c = look.c;
        float m = look.m;
        float emissive = look.emissive;

        // Huge but finite state can still overflow on the way; such a piece
        // is dropped rather than spread over the whole picture.
        if (!isFiniteValue(m) || !isFiniteTexel(c)) continue;
        if (m <= 0.001) continue;

        // Flying at the camera, it passes in front of the body.
        bool isFront = S3.x < -0.05;
        if (emissive > 0.0) {
            if (isFront) glowF += c.rgb * m * emissive;
            else glowB += c.rgb * m * emissive;
            c *= 1.0 - emissive;
        }
        c *= m;
        if (isFront) front = c + front * (1.0 - c.a);
        else back = c + back * (1.0 - c.a);
    }

    // Glow covers as much as its brightest channel.
    vec4 gB = vec4(glowB, clamp(max(glowB.r, max(glowB.g, glowB.b)), 0.0, 1.0));
    vec4 gF = vec4(glowF, clamp(max(glowF.r, max(glowF.g, glowF.b)), 0.0, 1.0));
    vec4 behind = back + gB * (1.0 - back.a);
    // A black contact shadow under everything behind the body.
    behind += vec4(0.0, 0.0, 0.0, floorShadow) * (1.0 - behind.a);
    // Pieces behind the body show only where the picture is not opaque.
    vec4 res = f + behind * (1.0 - f.a);
    vec4 infront = front + gF * (1.0 - front.a);
    vec4 o = finiteOrZero(infront + res * (1.0 - infront.a));
    float a = clamp(o.a, 0.0, 1.0);
    fragColor = vec4(clamp(o.rgb, vec3(0.0), vec3(a)), a);
}
