// The look of one debris piece at one pixel, shared by the loop renderer
// (kDebrisRenderFS) and the per-piece renderer (kDebrisPieceFS): its shape,
// lit and blurred by its material, faded by its life and its depth. Each
// renderer places the piece and decides what it covers; where the result goes
// (a running sum or the blend stage) is its own too.
uniform sampler2D fxTex;     // the effect's picture of this frame (premultiplied)
uniform sampler2D atlasTex;  // 12 x 8 tiles of 32 x 32, one per piece
uniform float aspect;        // picture width / height
uniform float ptime;         // debris time in seconds

uniform float mLife;
uniform float mStretch;
uniform float mExpand;
uniform float mTwinkle;
uniform float mAdditive;
uniform float mQuant;

const vec2 kAtlasTiles = vec2(12.0, 8.0);
// The key light of the relief look, so pieces are lit like the body.
const vec3 kKeyLight = vec3(-0.4472, 0.6202, 0.6202);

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

// Light from the surrounding picture.
vec3 surroundingLight(vec2 uv)
{
    vec4 envS = texture(fxTex, uv + vec2(0.05 / aspect, 0.0)) + texture(fxTex, uv - vec2(0.05 / aspect, 0.0))
              + texture(fxTex, uv + vec2(0.0, 0.05)) + texture(fxTex, uv - vec2(0.0, 0.05));
    return unpm(envS * 0.25, vec3(0.0)) * min(envS.a * 0.25 + 0.15, 1.0);
}

// A live piece as projected this frame (positions and sizes in picture
// heights, x scaled by the aspect).
struct Piece {
    int index;        // 0..95: its atlas tile and its own random numbers
    vec2 centre;
    vec2 velocity;
    float speed;      // length of the velocity
    float size;       // grown by age and by the end blur
    float blurLen;    // shutter blur length
    float life;       // 1 at birth .. 0
    float age;        // seconds
    float phase;      // phase seed
    float endBlur;    // 0 .. 1 over the last part of its life
    float fore;       // foreshortening by its tilt
    float ca;         // cos and sin of its angle
    float sa;
    vec3 normal;      // surface normal
    float diffuse;    // key light on the surface
    float backside;   // dimming of its back side
    float nearFloor;  // 1 on the floor, fading with height
    float depth;      // z, negative towards the camera
};

// The piece's colour c (premultiplied) and how much of it covers the pixel,
// m; `emissive` of it is glow.
struct PieceLook {
    vec4 c;
    float m;
    float emissive;
};

// Piece `p` at picture point P (texture coordinate uv), `dp` from its
// fluttering centre, lit by `env` from the surroundings. `shape` is the
// material's: 0 fragment, 1 polygon, 2 leaf, 3 droplet, 4 gas, 5 light,
// 6 spark, 7 dust, 8 pixel (which flickers before it gets here).
PieceLook shadePiece(int shape, Piece p, vec2 P, vec2 uv, vec2 dp, vec3 env)
{
    vec2 cp = p.centre;
    vec2 vP = p.velocity;
    float spd = p.speed;
    float sz = p.size;
    float blurLen = p.blurLen;
    float life = p.life;
    float age = p.age;
    float ph = p.phase;
    float endB = p.endBlur;
    float fore = p.fore;

    // One frame of shutter squeezes the piece along its travel.
    if (spd > 1e-4 && shape != 3 && shape != 6) {
        vec2 e = vP / spd;
        dp -= e * dot(dp, e) * (1.0 - 1.0 / (1.0 + blurLen));
    }

    // The centre snaps to a grid as big as the piece; flutter and blur go.
    if (mQuant > 0.5) {
        float q = max(sz, 0.004);
        dp = P - (floor(cp / q) + 0.5) * q;
    }

    vec2 l = vec2(p.ca * dp.x + p.sa * dp.y, -p.sa * dp.x + p.ca * dp.y) / sz;
    vec2 lf = vec2(l.x / fore, l.y);

    vec2 tile = vec2(float(p.index % 12), float(p.index / 12));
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
        // Droplet: a clear little sphere with a bright rim, lit by itself.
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
        c = vec4(unpm(atlasAt(tile, vec2(0.5)), vec3(0.7)) * (0.8 + 0.4 * h21(vec2(float(p.index), 3.0))), 1.0);
    } else {
        // Pixel.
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
        vec3 floorBounce = unpm(texture(fxTex, vec2(uv.x, 0.04)), env) * 0.25 * p.nearFloor;
        vec3 col = alb * (0.34 + 0.8 * p.diffuse) * p.backside + env * alb * 0.45 + floorBounce * alb;
        // The side is in shade.
        col = mix(col, 0.55 * col, thick);
        if (shape == 1 || shape == 8) {
            col += 0.8 * pow(max(dot(reflect(-kKeyLight, p.normal), vec3(0.0, 0.0, 1.0)), 0.0), 40.0);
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
    float dz = p.depth;
    float dof = clamp(0.35 * abs(dz), 0.0, 0.6);
    m *= 1.0 - 0.35 * dof;
    if (dz > 0.0) c.rgb *= 1.0 - clamp(0.18 * dz, 0.0, 0.45);
    m *= smoothstep(0.0, 0.3, life) / (1.0 + 0.3 * blurLen);

    return PieceLook(c, m, emissive);
}
