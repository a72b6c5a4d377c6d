#version 410 core
// Debris piece renderer: the effect's picture with the 96 pieces in front of
// it or behind it, each shaped, lit and blurred by its material. Pieces are
// taken in index order, so a later piece lies over an earlier one on its side.
// The output is always valid premultiplied RGBA.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D fxTex;     // the effect's picture of this frame (premultiplied)
uniform sampler2D atlasTex;  // 12 x 8 tiles of 32 x 32, one per piece
uniform sampler2D s0Tex;     // position x, y, velocity x, y
uniform sampler2D s1Tex;     // life, gravity, angle, spin
uniform sampler2D s2Tex;     // size, phase seed, spawned, life scale
uniform sampler2D s3Tex;     // depth z, depth velocity, tilt, tilt speed
uniform float lastDt;        // this frame's interval in seconds: one frame of shutter
uniform float aspect;        // picture width / height
uniform float ptime;         // debris time in seconds

uniform float mLife;
uniform float mStretch;
uniform float mExpand;
uniform float mTwinkle;
uniform float mAdditive;
uniform float mQuant;
uniform float mFlutA;
uniform float mFlutW;
uniform int mShape;  // 0 fragment, 1 polygon, 2 leaf, 3 droplet, 4 gas, 5 light, 6 spark, 7 dust, 8 pixel

const int kPieces = 96;
const vec2 kAtlasTiles = vec2(12.0, 8.0);
// About two picture heights from the performer to the camera.
const float kCameraDistance = 2.0;
// The key light of the relief look, so pieces are lit like the body.
const vec3 kKeyLight = vec3(-0.4472, 0.6202, 0.6202);
// Below this size (picture heights) a piece covers no pixel, and its local
// coordinates, offsets divided by the size, would not be defined.
const float kMinSize = 1e-6;

// A state texel may hold NaN or infinity; the exponent bits say so even where
// a compiler assumes ordinary floats and folds isnan away.
bool isFiniteValue(float v)
{
    return (floatBitsToUint(v) & 0x7f800000u) != 0x7f800000u;
}

bool isFiniteTexel(vec4 v)
{
    return all(notEqual(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u)));
}

vec4 finiteOrZero(vec4 v)
{
    return mix(v, vec4(0.0), equal(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u)));
}

// Straight colour of a premultiplied value; `dflt` where it is too thin to tell.
vec3 unpm(vec4 c, vec3 dflt)
{
    return c.a > 1e-3 ? c.rgb / c.a : dflt;
}

// An angle defined everywhere, the same on every GPU.
float satan(float y, float x)
{
    return abs(x) + abs(y) < 1e-20 ? 0.0 : atan(y, x);
}

float h21(vec2 p)
{
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

vec4 atlasAt(vec2 tile, vec2 inTile)
{
    return texture(atlasTex, (tile + inTile) / kAtlasTiles);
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

        // One frame of shutter squeezes the piece along its travel.
        float blurLen = spd * shutterDt * 0.5 / max(sz, 1e-4);
        if (spd > 1e-4 && shape != 3 && shape != 6) {
            vec2 e = vP / spd;
            dp -= e * dot(dp, e) * (1.0 - 1.0 / (1.0 + blurLen));
        }

        // The centre snaps to a grid as big as the piece; flutter and blur go.
        if (mQuant > 0.5) {
            float q = max(sz, 0.004);
            dp = P - (floor(cp / q) + 0.5) * q;
        }

        float ang = S1.z + (mFlutW > 0.0 ? 0.7 * sin(mFlutW * age + ph * 1.3) : 0.0);
        float tilt = S3.z + (mFlutW > 0.0 ? 0.9 * sin(mFlutW * 0.7 * age + ph) : 0.0);
        float ct = cos(tilt);
        // Leaves glide mostly face-on.
        float fore = max(abs(ct), shape == 2 ? 0.38 : 0.2);
        float ca = cos(ang);
        float sa = sin(ang);
        vec2 l = vec2(ca * dp.x + sa * dp.y, -sa * dp.x + ca * dp.y) / sz;
        vec2 lf = vec2(l.x / fore, l.y);

        vec3 n = normalize(vec3(ca * sin(tilt), sa * sin(tilt), ct));
        float dif = abs(dot(n, kKeyLight));
        float backside = ct < 0.0 ? 0.62 : 1.0;

        // Light from the surrounding picture.
        vec4 envS = texture(fxTex, uv + vec2(0.05 / aspect, 0.0)) + texture(fxTex, uv - vec2(0.05 / aspect, 0.0))
                  + texture(fxTex, uv + vec2(0.0, 0.05)) + texture(fxTex, uv - vec2(0.0, 0.05));
        vec3 env = unpm(envS * 0.25, vec3(0.0)) * min(envS.a * 0.25 + 0.15, 1.0);

        vec2 tile = vec2(float(i % 12), float(i / 12));
        vec2 tuv = clamp(lf * 0.5 + 0.5, 0.02, 0.98);
        float m = 0.0;
        float emissive = 0.0;
        float thick = 0.0;
        vec4 c = vec4(0.0);

        if (shape == 0) {
            // Irregular fragment.
            float th = satan(lf.y, lf.x);
            float rr = 0.72 + 0.14 * sin(3.0 * th + ph) + 0.08 * sin(5.0 * th + 1.7 * ph);
            float r = length(lf);
            m = 1.0 - smoothstep(rr - 0.06, rr, r);
            thick = 0.35 * smoothstep(rr - 0.12 - (1.0 - fore) * 0.25, rr - 0.04, r);
            c = atlasAt(tile, tuv);
        } else if (shape == 1) {
            // Polygon of 3, 4 or 5 sides whose cut edges catch light.
            float nn = 3.0 + floor(fract(ph * 0.37) * 3.0);
            float th = satan(lf.y, lf.x) + ph;
            float rp = cos(3.14159 / nn) / cos(mod(th, 6.28318 / nn) - 3.14159 / nn);
            float r = length(lf);
            m = 1.0 - smoothstep(0.82 * rp - 0.03, 0.82 * rp, r);
            thick = smoothstep(0.82 * rp - 0.1 - (1.0 - fore) * 0.35, 0.82 * rp - 0.02, r);
            c = atlasAt(tile, tuv);
            c.rgb += 0.3 * thick * c.a;
        } else if (shape == 2) {
            // Leaf with a midrib.
            float w = 0.42 * pow(max(1.0 - lf.y * lf.y, 0.0), 0.7);
            m = (1.0 - smoothstep(w - 0.05, w, abs(lf.x))) * (abs(lf.y) <= 1.0 ? 1.0 : 0.0);
            thick = 0.25 * smoothstep(w - 0.1, w - 0.02, abs(lf.x));
            c = atlasAt(tile, tuv);
            c.rgb *= 0.85 + 0.3 * smoothstep(-0.4, 0.4, lf.x);
            c.rgb += vec3(0.12, 0.14, 0.05) * exp(-90.0 * lf.x * lf.x) * c.a;
        } else if (shape == 3) {
            // Droplet: a clear little sphere with a bright rim.
            vec2 e = spd > 1e-4 ? vP / spd : vec2(0.0, -1.0);
            vec2 q = vec2(dot(dp, e), e.x * dp.y - e.y * dp.x) / sz;
            q.x /= 1.0 + mStretch * spd * 8.0 + blurLen;
            m = 1.0 - smoothstep(0.85, 1.0, length(q));
            c = atlasAt(tile, vec2(0.5));
            vec3 body = unpm(c, vec3(0.6));
            vec3 nd = vec3(0.9 * q, sqrt(max(1.0 - 0.81 * dot(q, q), 0.0)));
            float rim = 1.0 - nd.z;
            float fr = rim * rim * rim;
            vec3 col = mix(body * 1.05 + 0.08, env + body * 0.6 + 0.25, fr)
                     + 1.6 * pow(max(dot(reflect(-kKeyLight, nd), vec3(0.0, 0.0, 1.0)), 0.0), 50.0);
            c = vec4(col, 0.85 + 0.15 * fr);
            n = nd;
            dif = 1.0;
            backside = 1.0;
        } else if (shape == 4) {
            // Gas puff: three soft lobes that roll around each other.
            float rot = age * (0.6 + 0.4 * fract(ph));
            vec2 o1 = 0.45 * vec2(cos(ph + rot), sin(ph + rot));
            vec2 o2 = 0.4 * vec2(cos(1.7 * ph - rot), sin(1.7 * ph - rot));
            m = 0.32 * (exp(-2.2 * dot(l, l)) + 0.7 * exp(-3.0 * dot(l - o1, l - o1))
                        + 0.6 * exp(-3.5 * dot(l - o2, l - o2)));
            c = vec4(unpm(atlasAt(tile, clamp(l * 0.15 + 0.5, 0.02, 0.98)), vec3(0.5)), 1.0);
            emissive = mAdditive;
        } else if (shape == 5) {
            // Light: a twinkling glow with a cross.
            float tw = 0.55 + 0.45 * sin(ptime * (14.0 + 10.0 * fract(ph)) + 5.0 * ph);
            float arms = exp(-22.0 * abs(l.x)) * exp(-1.5 * l.y * l.y) + exp(-22.0 * abs(l.y)) * exp(-1.5 * l.x * l.x);
            m = (exp(-14.0 * dot(l, l)) + 0.5 * arms) * mix(1.0, tw, mTwinkle);
            c = vec4(mix(unpm(atlasAt(tile, vec2(0.5)), vec3(1.0)), vec3(1.0), 0.35) * 1.6, 1.0);
            emissive = 1.0;
        } else if (shape == 6) {
            // Spark streak that cools from white through orange to red.
            vec2 e = spd > 1e-4 ? vP / spd : vec2(0.0, 1.0);
            vec2 q = vec2(dot(dp, e), e.x * dp.y - e.y * dp.x) / sz;
            float len = 1.0 + mStretch * spd * 14.0 + blurLen;
            float along = clamp(q.x / len, -1.0, 0.3);
            m = exp(-6.0 * q.y * q.y) * smoothstep(-1.0, -0.2, along) * (1.0 - smoothstep(0.0, 0.3, q.x / len));
            m *= mix(1.0, 0.7 + 0.3 * sin(30.0 * ptime + 7.0 * ph), mTwinkle);
            float cool = smoothstep(0.0, 1.0, age / max(mLife, 1e-3));
            vec3 hot = mix(unpm(atlasAt(tile, vec2(0.5)), vec3(1.0, 0.7, 0.3)), vec3(1.0, 0.95, 0.8), 0.4) * 1.8;
            c = vec4(mix(hot, vec3(1.0, 0.35, 0.08), 0.6 * cool), 1.0);
            emissive = 1.0;
        } else if (shape == 7) {
            // Dust grain.
            m = 1.0 - smoothstep(0.7, 1.0, length(l));
            c = vec4(unpm(atlasAt(tile, vec2(0.5)), vec3(0.7)) * (0.8 + 0.4 * h21(vec2(float(i), 3.0))), 1.0);
        } else {
            // Pixel: flickers out at 15 steps per second.
            if (h21(vec2(float(i), floor(ptime * 15.0))) < 0.18) continue;
            vec2 lq = dp / sz;
            float edge = max(abs(lq.x), abs(lq.y));
            m = edge <= 0.7 ? 1.0 : 0.0;
            thick = edge >= 0.55 ? 0.4 : 0.0;
            c = atlasAt(tile, clamp(lq * 0.5 + 0.5, 0.02, 0.98));
        }

        // Lit by the key light, the surroundings and the floor, unless the
        // piece gives its own light or is a droplet with its own highlight.
        if (emissive < 0.5 && shape != 3) {
            vec3 alb = unpm(c, vec3(0.5));
            float nearFloor = exp(-max(S0.y - 0.03, 0.0) * 10.0);
            vec3 floorBounce = unpm(texture(fxTex, vec2(uv.x, 0.04)), env) * 0.25 * nearFloor;
            vec3 col = alb * (0.34 + 0.8 * dif) * backside + env * alb * 0.45 + floorBounce * alb;
            // The side is in shade.
            col = mix(col, 0.55 * col, thick);
            if (shape == 1 || shape == 8) {
                col += 0.8 * pow(max(dot(reflect(-kKeyLight, n), vec3(0.0, 0.0, 1.0)), 0.0), 40.0);
            }
            c = vec4(min(col, vec3(1.0)) * c.a, c.a);
        }

        // Each piece a little brighter or darker.
        c.rgb *= 0.72 + 0.56 * fract(ph * 3.17);

        if (shape == 4) {
            // The same mass over a bigger area.
            float spread = 1.0 + mExpand * (1.0 - life);
            m /= spread * spread;
        } else if (shape == 5) {
            // An inverse-square halo.
            m += 0.18 / (1.0 + 10.0 * dot(l, l));
        }

        float blob = 0.85 * exp(-1.6 * dot(lf, lf));
        m = mix(m, min(m, blob) + 0.35 * blob, endB) * (1.0 - 0.85 * endB);

        // Far pieces are hazier and dimmer.
        float dz = S3.x;
        float dof = clamp(0.35 * abs(dz), 0.0, 0.6);
        m *= 1.0 - 0.35 * dof;
        if (dz > 0.0) c.rgb *= 1.0 - clamp(0.18 * dz, 0.0, 0.45);
        m *= smoothstep(0.0, 0.3, life) / (1.0 + 0.3 * blurLen);

        // Huge but finite state can still overflow on the way; such a piece
        // is dropped rather than spread over the whole picture.
        if (!isFiniteValue(m) || !isFiniteTexel(c)) continue;
        if (m <= 0.001) continue;

        // Flying at the camera, it passes in front of the body.
        bool isFront = dz < -0.05;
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
