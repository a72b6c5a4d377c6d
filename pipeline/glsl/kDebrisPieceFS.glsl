#version 410 core
// One debris piece at one pixel of its quad (see kDebrisPieceVS): shaped, lit
// and blurred by its material exactly as the loop renderer does it, then
// handed to the blend stage instead of a running sum. The shape is fixed per
// program by PIECE_SHAPE (0..8, defined by the renderer), so a pixel pays for
// its own shape only.
//   0: front, composed "over" (one, one minus source alpha)
//   1: back, the same
//   2: glow in front (added); its alpha is the floor shadow's (kept by a max
//      blend), to which a piece gives nothing
//   3: glow behind (added)
// A piece writes zero to the side it is not on, which the blends leave as it
// was.
flat in int piece;
flat in vec4 placement;  // projected centre x, y; projected velocity x, y
flat in vec4 reach;      // speed, squared reach, size, shutter blur length
flat in vec4 lifetime;   // life, age, phase seed, end blur
flat in vec4 facing;     // flutter offset x, cos and sin of the angle, foreshortening
flat in vec4 surface;    // surface normal, diffuse light
flat in vec4 shade;      // back side dimming, nearness to the floor, depth z

layout(location = 0) out vec4 frontOut;
layout(location = 1) out vec4 backOut;
layout(location = 2) out vec4 glowFrontOut;
layout(location = 3) out vec4 glowBackOut;

uniform sampler2D fxTex;     // the effect's picture of this frame (premultiplied)
uniform sampler2D atlasTex;  // 12 x 8 tiles of 32 x 32, one per piece
uniform vec2 targetSize;     // the accumulation targets in pixels
uniform float aspect;
uniform float ptime;

uniform float mLife;
uniform float mStretch;
uniform float mExpand;
uniform float mTwinkle;
uniform float mAdditive;
uniform float mQuant;

const int shape = PIECE_SHAPE;
const vec2 kAtlasTiles = vec2(12.0, 8.0);
const vec3 kKeyLight = vec3(-0.4472, 0.6202, 0.6202);

bool isFiniteValue(float v)
{
    return (floatBitsToUint(v) & 0x7f800000u) != 0x7f800000u;
}

bool isFiniteTexel(vec4 v)
{
    return all(notEqual(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u)));
}

vec3 unpm(vec4 c, vec3 dflt)
{
    return c.a > 1e-3 ? c.rgb / c.a : dflt;
}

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
    vec2 uv = gl_FragCoord.xy / targetSize;
    vec2 P = vec2(uv.x * aspect, uv.y);
    vec2 cp = placement.xy;
    vec2 vP = placement.zw;
    float spd = reach.x;
    float sz = reach.z;
    float blurLen = reach.w;
    float life = lifetime.x;
    float age = lifetime.y;
    float ph = lifetime.z;
    float endB = lifetime.w;
    float ca = facing.y;
    float sa = facing.z;
    float fore = facing.w;

    // Out of reach, as in the loop: the quad is only the reach's bounding box.
    vec2 dp0 = P - cp;
    float dist2 = dot(dp0, dp0);
    if (!isFiniteValue(dist2) || !(dist2 <= reach.y)) discard;

    vec2 dp = dp0 - vec2(facing.x, 0.0);
    if (spd > 1e-4 && shape != 3 && shape != 6) {
        vec2 e = vP / spd;
        dp -= e * dot(dp, e) * (1.0 - 1.0 / (1.0 + blurLen));
    }
    if (mQuant > 0.5) {
        float q = max(sz, 0.004);
        dp = P - (floor(cp / q) + 0.5) * q;
    }

    vec2 l = vec2(ca * dp.x + sa * dp.y, -sa * dp.x + ca * dp.y) / sz;
    vec2 lf = vec2(l.x / fore, l.y);
    vec3 n = surface.xyz;
    float dif = surface.w;
    float backside = shade.x;

#if PIECE_SHAPE != 5 && PIECE_SHAPE != 6
    // Self-lit shapes never read the light from the surrounding picture.
    vec4 envS = texture(fxTex, uv + vec2(0.05 / aspect, 0.0)) + texture(fxTex, uv - vec2(0.05 / aspect, 0.0))
              + texture(fxTex, uv + vec2(0.0, 0.05)) + texture(fxTex, uv - vec2(0.0, 0.05));
    vec3 env = unpm(envS * 0.25, vec3(0.0)) * min(envS.a * 0.25 + 0.15, 1.0);
#else
    vec3 env = vec3(0.0);
#endif

    vec2 tile = vec2(float(piece % 12), float(piece / 12));
    vec2 tuv = clamp(lf * 0.5 + 0.5, 0.02, 0.98);
    float m = 0.0;
    float emissive = 0.0;
    float thick = 0.0;
    vec4 c = vec4(0.0);

#if PIECE_SHAPE == 0
    float th = satan(lf.y, lf.x);
    float rr = 0.72 + 0.14 * sin(3.0 * th + ph) + 0.08 * sin(5.0 * th + 1.7 * ph);
    float r = length(lf);
    m = 1.0 - smoothstep(rr - 0.06, rr, r);
    thick = 0.35 * smoothstep(rr - 0.12 - (1.0 - fore) * 0.25, rr - 0.04, r);
    c = atlasAt(tile, tuv);
#elif PIECE_SHAPE == 1
    float nn = 3.0 + floor(fract(ph * 0.37) * 3.0);
    float th = satan(lf.y, lf.x) + ph;
    float rp = cos(3.14159 / nn) / cos(mod(th, 6.28318 / nn) - 3.14159 / nn);
    float r = length(lf);
    m = 1.0 - smoothstep(0.82 * rp - 0.03, 0.82 * rp, r);
    thick = smoothstep(0.82 * rp - 0.1 - (1.0 - fore) * 0.35, 0.82 * rp - 0.02, r);
    c = atlasAt(tile, tuv);
    c.rgb += 0.3 * thick * c.a;
#elif PIECE_SHAPE == 2
    float w = 0.42 * pow(max(1.0 - lf.y * lf.y, 0.0), 0.7);
    m = (1.0 - smoothstep(w - 0.05, w, abs(lf.x))) * (abs(lf.y) <= 1.0 ? 1.0 : 0.0);
    thick = 0.25 * smoothstep(w - 0.1, w - 0.02, abs(lf.x));
    c = atlasAt(tile, tuv);
    c.rgb *= 0.85 + 0.3 * smoothstep(-0.4, 0.4, lf.x);
    c.rgb += vec3(0.12, 0.14, 0.05) * exp(-90.0 * lf.x * lf.x) * c.a;
#elif PIECE_SHAPE == 3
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
#elif PIECE_SHAPE == 4
    float rot = age * (0.6 + 0.4 * fract(ph));
    vec2 o1 = 0.45 * vec2(cos(ph + rot), sin(ph + rot));
    vec2 o2 = 0.4 * vec2(cos(1.7 * ph - rot), sin(1.7 * ph - rot));
    m = 0.32 * (exp(-2.2 * dot(l, l)) + 0.7 * exp(-3.0 * dot(l - o1, l - o1)) + 0.6 * exp(-3.5 * dot(l - o2, l - o2)));
    c = vec4(unpm(atlasAt(tile, clamp(l * 0.15 + 0.5, 0.02, 0.98)), vec3(0.5)), 1.0);
    emissive = mAdditive;
#elif PIECE_SHAPE == 5
    float tw = 0.55 + 0.45 * sin(ptime * (14.0 + 10.0 * fract(ph)) + 5.0 * ph);
    float arms = exp(-22.0 * abs(l.x)) * exp(-1.5 * l.y * l.y) + exp(-22.0 * abs(l.y)) * exp(-1.5 * l.x * l.x);
    m = (exp(-14.0 * dot(l, l)) + 0.5 * arms) * mix(1.0, tw, mTwinkle);
    c = vec4(mix(unpm(atlasAt(tile, vec2(0.5)), vec3(1.0)), vec3(1.0), 0.35) * 1.6, 1.0);
    emissive = 1.0;
#elif PIECE_SHAPE == 6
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
#elif PIECE_SHAPE == 7
    m = 1.0 - smoothstep(0.7, 1.0, length(l));
    c = vec4(unpm(atlasAt(tile, vec2(0.5)), vec3(0.7)) * (0.8 + 0.4 * h21(vec2(float(piece), 3.0))), 1.0);
#else
    // Pixel (its flicker is decided per piece, in the vertex shader).
    vec2 lq = dp / sz;
    float edge = max(abs(lq.x), abs(lq.y));
    m = edge <= 0.7 ? 1.0 : 0.0;
    thick = edge >= 0.55 ? 0.4 : 0.0;
    c = atlasAt(tile, clamp(lq * 0.5 + 0.5, 0.02, 0.98));
#endif

    if (emissive < 0.5 && shape != 3) {
        vec3 alb = unpm(c, vec3(0.5));
        vec3 floorBounce = unpm(texture(fxTex, vec2(uv.x, 0.04)), env) * 0.25 * shade.y;
        vec3 col = alb * (0.34 + 0.8 * dif) * backside + env * alb * 0.45 + floorBounce * alb;
        col = mix(col, 0.55 * col, thick);
        if (shape == 1 || shape == 8) {
            col += 0.8 * pow(max(dot(reflect(-kKeyLight, n), vec3(0.0, 0.0, 1.0)), 0.0), 40.0);
        }
        c = vec4(min(col, vec3(1.0)) * c.a, c.a);
    }

    c.rgb *= 0.72 + 0.56 * fract(ph * 3.17);

    if (shape == 4) {
        float spread = 1.0 + mExpand * (1.0 - life);
        m /= spread * spread;
    } else if (shape == 5) {
        m += 0.18 / (1.0 + 10.0 * dot(l, l));
    }

    float blob = 0.85 * exp(-1.6 * dot(lf, lf));
    m = mix(m, min(m, blob) + 0.35 * blob, endB) * (1.0 - 0.85 * endB);

    float dz = shade.z;
    float dof = clamp(0.35 * abs(dz), 0.0, 0.6);
    m *= 1.0 - 0.35 * dof;
    if (dz > 0.0) c.rgb *= 1.0 - clamp(0.18 * dz, 0.0, 0.45);
    m *= smoothstep(0.0, 0.3, life) / (1.0 + 0.3 * blurLen);

    if (!isFiniteValue(m) || !isFiniteTexel(c)) discard;
    if (m <= 0.001) discard;

    bool isFront = dz < -0.05;
    vec3 glow = vec3(0.0);
    if (emissive > 0.0) {
        glow = c.rgb * m * emissive;
        c *= 1.0 - emissive;
    }
    c *= m;
    frontOut = isFront ? c : vec4(0.0);
    backOut = isFront ? vec4(0.0) : c;
    glowFrontOut = vec4(isFront ? glow : vec3(0.0), 0.0);
    glowBackOut = vec4(isFront ? vec3(0.0) : glow, 0.0);
}
