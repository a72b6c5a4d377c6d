
// Shared library of every effect program: the fields the framework binds,
// coordinates, hashes and noise, input and mask access, relief shading,
// gradients and the premultiplied-output guards.
// Coordinates: uv is 0..1 over the visible picture (origin bottom-left);
// P space is uv with x scaled by the output aspect, so distances are isotropic.

uniform vec2 maxUV;            // visible part of the input texture
uniform sampler2D maskField;   // r mask, g soft blur, b wide blur, a luma
uniform vec2 fieldTexel;       // one maskField texel in uv
uniform float beatClock;       // host bars elapsed, fractional
uniform sampler2D motionField; // r motion history, g raw motion, b luma
uniform sampler2D physField;   // rg body velocity (uv/s), ba spring displacement (uv)
uniform sampler2D stateTex;    // the effect's memory from the previous frame
uniform vec2 stateTexel;
uniform float stateDt;
uniform int stateIter;
uniform sampler2D echoTex0;    // past frames, newest first
uniform sampler2D echoTex1;
uniform sampler2D echoTex2;
uniform sampler2D echoTex3;
uniform vec4 echoAge;
uniform int echoCount;
uniform sampler2D preTex;      // the smooth, expensive part drawn smaller
uniform vec2 preTexel;

#define PI 3.14159265359
#define TAU 6.28318530718

// ---- Field and memory access (uv clamped to the picture: taps past the edge repeat the border)

vec4 motionAt(vec2 p) { return texture(motionField, clamp(p, 0.0, 1.0)); }
vec2 bodyVel(vec2 p) { return texture(physField, clamp(p, 0.0, 1.0)).rg; }
vec2 inertiaD(vec2 p) { return texture(physField, clamp(p, 0.0, 1.0)).ba; }

vec4 echoAt(int i, vec2 p)
{
    vec2 q = clamp(p, 0.0, 1.0);
    if (i == 0) return texture(echoTex0, q);
    if (i == 1) return texture(echoTex1, q);
    if (i == 2) return texture(echoTex2, q);
    return texture(echoTex3, q);  // anything else reads the oldest slot
}

vec4 stateAt(vec2 p) { return texture(stateTex, clamp(p, 0.0, 1.0)); }

// Unfiltered: per-cell data must not blend with its neighbours. p = 1 would
// index one past the last texel, hence the clamp of the index.
vec4 stateCell(vec2 p)
{
    ivec2 size = textureSize(stateTex, 0);
    ivec2 texel = clamp(ivec2(clamp(p, 0.0, 1.0) * vec2(size)), ivec2(0), size - 1);
    return texelFetch(stateTex, texel, 0);
}

vec4 preAt(vec2 p) { return texture(preTex, clamp(p, 0.0, 1.0)); }

vec4 preCell(vec2 p)
{
    ivec2 size = textureSize(preTex, 0);
    ivec2 texel = clamp(ivec2(clamp(p, 0.0, 1.0) * vec2(size)), ivec2(0), size - 1);
    return texelFetch(preTex, texel, 0);
}

// ---- Coordinates (a zero-height viewport must not divide by zero)

float ASPECT() { return resolution.x / max(resolution.y, 1.0); }
float PX() { return 1.0 / max(resolution.y, 1.0); }
vec2 toP(vec2 uv) { return vec2(uv.x * ASPECT(), uv.y); }
vec2 toUV(vec2 P) { return vec2(P.x / ASPECT(), P.y); }

// Counter-clockwise as matrix * vector.
mat2 rot2(float a)
{
    float c = cos(a);
    float s = sin(a);
    return mat2(c, s, -s, c);
}

// ---- Hashes: arithmetic only, because sin-based hashes differ between drivers
// once the argument is large.

float hash11(float p)
{
    p = fract(p * 0.1031);
    p *= p + 33.33;
    p *= p + p;
    return fract(p);
}

float hash21(vec2 p)
{
    vec3 q = fract(p.xyx * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

vec2 hash22(vec2 p)
{
    vec3 q = fract(p.xyx * vec3(0.1031, 0.1030, 0.0973));
    q += dot(q, q.yzx + 33.33);
    return fract((q.xx + q.yz) * q.zy);
}

vec3 hash32(vec2 p)
{
    vec3 q = fract(p.xyx * vec3(0.1031, 0.1030, 0.0973));
    q += dot(q, q.yxz + 33.33);
    return fract((q.xxy + q.yzz) * q.zyx);
}

// ---- Noise

// Value noise 0..1 with a smooth (C1) blend between lattice values.
float vnoise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash21(i), hash21(i + vec2(1.0, 0.0)), u.x),
               mix(hash21(i + vec2(0.0, 1.0)), hash21(i + vec2(1.0, 1.0)), u.x), u.y);
}

// Keeps the permutation polynomial's values small enough for float precision.
vec3 _m289(vec3 x) { return x - floor(x / 289.0) * 289.0; }
vec4 _m289(vec4 x) { return x - floor(x / 289.0) * 289.0; }
vec4 _perm(vec4 x) { return _m289((x * 34.0 + 1.0) * x); }
// Linear approximation of the inverse square root near 0.7, enough to normalise gradients.
vec4 _tis(vec4 r) { return 1.79284291400159 - 0.85373472095314 * r; }

// 3D simplex noise, range about -1..1.
float snoise(vec3 v)
{
    const vec2 C = vec2(1.0 / 6.0, 1.0 / 3.0);
    const vec4 D = vec4(0.0, 0.5, 1.0, 2.0);

    // The simplex cell and the offset from its first corner.
    vec3 i = floor(v + dot(v, C.yyy));
    vec3 x0 = v - i + dot(i, C.xxx);

    // Which of the six simplices of the cell: order the corners.
    vec3 g = step(x0.yzx, x0.xyz);
    vec3 l = 1.0 - g;
    vec3 i1 = min(g, l.zxy);
    vec3 i2 = max(g, l.zxy);
    vec3 x1 = x0 - i1 + C.xxx;
    vec3 x2 = x0 - i2 + C.yyy;
    vec3 x3 = x0 - D.yyy;

    // Hash the four corners.
    i = _m289(i);
    vec4 p = _perm(_perm(_perm(i.z + vec4(0.0, i1.z, i2.z, 1.0)) + i.y + vec4(0.0, i1.y, i2.y, 1.0))
                   + i.x + vec4(0.0, i1.x, i2.x, 1.0));

    // Gradients from a 7 x 7 grid mapped onto an octahedron.
    float n = 0.142857142857;  // 1/7
    vec3 ns = n * D.wyz - D.xzx;
    vec4 j = p - 49.0 * floor(p * ns.z * ns.z);
    vec4 gx = floor(j * ns.z);
    vec4 gy = floor(j - 7.0 * gx);
    vec4 x = gx * ns.x + ns.yyyy;
    vec4 y = gy * ns.x + ns.yyyy;
    vec4 h = 1.0 - abs(x) - abs(y);

    vec4 b0 = vec4(x.xy, y.xy);
    vec4 b1 = vec4(x.zw, y.zw);
    vec4 s0 = floor(b0) * 2.0 + 1.0;
    vec4 s1 = floor(b1) * 2.0 + 1.0;
    vec4 sh = -step(h, vec4(0.0));
    vec4 a0 = b0.xzyw + s0.xzyw * sh.xxyy;
    vec4 a1 = b1.xzyw + s1.xzyw * sh.zzww;
    vec3 g0 = vec3(a0.xy, h.x);
    vec3 g1 = vec3(a0.zw, h.y);
    vec3 g2 = vec3(a1.xy, h.z);
    vec3 g3 = vec3(a1.zw, h.w);

    vec4 norm = _tis(vec4(dot(g0, g0), dot(g1, g1), dot(g2, g2), dot(g3, g3)));
    g0 *= norm.x;
    g1 *= norm.y;
    g2 *= norm.z;
    g3 *= norm.w;

    // Each corner contributes within a radius, with a smooth falloff.
    vec4 m = max(0.6 - vec4(dot(x0, x0), dot(x1, x1), dot(x2, x2), dot(x3, x3)), 0.0);
    m = m * m;
    return 42.0 * dot(m * m, vec4(dot(g0, x0), dot(g1, x1), dot(g2, x2), dot(g3, x3)));
}

// Five octaves; the rotation and offset keep the octaves' lattices from lining up.
float fbm2(vec2 p)
{
    float s = 0.0;
    float a = 0.5;
    for (int k = 0; k < 5; ++k) {
        s += a * vnoise(p);
        p = rot2(0.5) * p * 2.03 + 11.7;
        a *= 0.5;
    }
    return s / 0.96875;  // sum of the five weights: back to 0..1
}

float fbm3(vec3 p)
{
    float s = 0.0;
    float a = 0.5;
    for (int k = 0; k < 4; ++k) {
        s += a * snoise(p);
        p = p * 2.02 + vec3(5.1, 1.7, 9.3);
        a *= 0.5;
    }
    return 0.5 + 0.5 * s / 0.9375;
}

// ---- Colour and input

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

vec4 srcPM(vec2 p) { return texture(inputTexture, clamp(p, 0.0, 1.0) * maxUV); }

// Straight colour; a transparent pixel has no colour, so black rather than a division by zero.
vec3 srcRGB(vec2 p)
{
    vec4 c = srcPM(p);
    return c.a > 1e-4 ? c.rgb / c.a : vec3(0.0);
}

// The figure at full resolution, decided the same way as the mask field.
float maskAt(vec2 p)
{
    if (Scope < 0.5) return 1.0;  // "Full Frame": everything is the figure
    vec4 c = srcPM(p);
    int m = int(Mask_Source + 0.5);
    if (m == 1) {
        // Keyed on straight luma so that soft edges of a keyed input are not darkened twice.
        vec3 s = c.a > 1e-4 ? c.rgb / c.a : vec3(0.0);
        return smoothstep(Luma_Key - 0.04, Luma_Key + 0.04, luma(s)) * step(1e-4, c.a);
    }
    if (m == 2) return 1.0;
    return c.a;
}

vec4 field(vec2 p) { return texture(maskField, clamp(p, 0.0, 1.0)); }

// ---- 3D relief, gradients and palettes

// The mask field around uv and its slopes two field texels either way: body
// from the blurred masks (the figure as an inflated dome), image from the luma
// (only on the figure), mask from the coverage. Both relief looks start here.
struct ReliefSlopes
{
    vec4 F;
    vec2 body;
    vec2 image;
    vec2 mask;
};

ReliefSlopes reliefSlopes(vec2 uv)
{
    vec2 e = fieldTexel * 2.0;
    vec4 F = field(uv);
    vec4 Fx1 = field(uv + vec2(e.x, 0.0));
    vec4 Fx0 = field(uv - vec2(e.x, 0.0));
    vec4 Fy1 = field(uv + vec2(0.0, e.y));
    vec4 Fy0 = field(uv - vec2(0.0, e.y));
    ReliefSlopes r;
    r.F = F;
    r.body = vec2(Fx1.b * 0.65 + Fx1.g * 0.35 - Fx0.b * 0.65 - Fx0.g * 0.35,
                  Fy1.b * 0.65 + Fy1.g * 0.35 - Fy0.b * 0.65 - Fy0.g * 0.35);
    r.image = vec2(Fx1.a - Fx0.a, Fy1.a - Fy0.a) * step(0.2, F.r);
    r.mask = vec2(Fx1.r - Fx0.r, Fy1.r - Fy0.r);
    return r;
}

// The blurred masks act as an inflated height field (rounded like a body),
// the luma adds fine relief. Normalised against a flat surface so that
// unkeyed or full-frame input keeps its look.
vec3 vol3D(vec3 col, vec2 uv, float amt)
{
    if (amt <= 0.001) return col;
    ReliefSlopes sl = reliefSlopes(uv);
    vec4 F = sl.F;
    vec3 N = normalize(vec3(-(sl.body * 7.0 + sl.mask * 1.2 + sl.image * 1.8), 1.0));

    vec3 Ld = normalize(vec3(-0.45, 0.55, 0.7));
    vec3 H = normalize(Ld + vec3(0.0, 0.0, 1.0));
    float flatD = 0.3 + 1.0 * Ld.z;
    float flatS = pow(H.z, 40.0);

    float dif = (0.3 + 1.0 * clamp(dot(N, Ld), 0.0, 1.0)) / flatD;
    float rim = pow(1.0 - clamp(N.z, 0.0, 1.0), 1.6);
    float spc = max(pow(clamp(dot(N, H), 0.0, 1.0), 40.0) - flatS, 0.0);
    // Darken the creases near the outline, but not inside a solid body.
    float ao = mix(1.0, smoothstep(0.0, 0.6, F.b) * 0.45 + 0.55, step(0.02, 1.0 - F.b));

    vec3 lit = col * dif * ao + (col * 0.6 + 0.4) * rim * 0.7 + spc * 0.55;
    return mix(col, lit, amt * smoothstep(0.02, 0.25, F.r + F.g * 0.5));
}

vec4 vol3DPM(vec4 pm, vec2 uv, float amt)
{
    vec3 s = pm.a > 1e-4 ? pm.rgb / pm.a : vec3(0.0);
    return vec4(vol3D(s, uv, amt) * pm.a, pm.a);
}

// Central differences in uv units; for the mask channels it points into the figure.
vec2 fieldGrad(vec2 p, int ch)
{
    int c = clamp(ch, 0, 3);
    vec2 e = fieldTexel * 1.5;
    float dx = field(p + vec2(e.x, 0.0))[c] - field(p - vec2(e.x, 0.0))[c];
    float dy = field(p + vec2(0.0, e.y))[c] - field(p - vec2(0.0, e.y))[c];
    return vec2(dx / (2.0 * e.x), dy / (2.0 * e.y));
}

// Four-stop gradient map over t = 0..1.
vec3 grad4(float t, vec3 a, vec3 b, vec3 c, vec3 d)
{
    t = clamp(t, 0.0, 1.0) * 3.0;
    if (t < 1.0) return mix(a, b, t);
    if (t < 2.0) return mix(b, c, t - 1.0);
    return mix(c, d, t - 2.0);
}

// 0xRRGGBB to a colour, so palettes can be written as web colours.
vec3 hex(int h) { return vec3((h >> 16) & 255, (h >> 8) & 255, h & 255) / 255.0; }

// ---- Premultiplied output

vec4 outPM(vec3 c, float a)
{
    float coverage = clamp(a, 0.0, 1.0);
    return vec4(clamp(c, 0.0, 1.0) * coverage, coverage);
}

// Final guard of an effect's output: the host composites premultiplied colour,
// so rgb above alpha would show as bright fringes and a NaN as garbage.
vec4 safePM(vec4 c)
{
    // NaN and +-infinity have every exponent bit set. Tested on the bits
    // because a compiler may assume ordinary floats and fold isnan away.
    if (any(equal(floatBitsToUint(c) & 0x7f800000u, uvec4(0x7f800000u)))) return vec4(0.0);
    c = clamp(c, 0.0, 1.0);
    return vec4(min(c.rgb, vec3(c.a)), c.a);
}

vec4 over(vec4 top, vec4 under) { return top + under * (1.0 - top.a); }

// ---- end of the common section ----

// ---- Physics in aspect space, the 2D-to-3D look and the HUD overlay

// Body velocity in P units per second (the field is in uv per second).
vec2 bodyVelP(vec2 p)
{
    vec2 v = bodyVel(p) * 1.6;
    return vec2(v.x * ASPECT(), v.y);
}

// The spring's lag and overshoot in P units, scaled by "Inertia" (0 = none).
vec2 inertiaP(vec2 p)
{
    vec2 d = inertiaD(p);
    return vec2(d.x * ASPECT(), d.y) * Inertia;
}

// A shaded tube lying along the level line b = cb of the wide mask, with a
// lumpy profile so it reads as a material rather than a stroke. Premultiplied.
vec4 rimTube3(vec2 uv, float width, vec3 c0, vec3 c1, vec3 hi, float gloss, float inset, float lumpy)
{
    if (width <= 0.001) return vec4(0.0);
    float hw = 0.05 + 0.14 * width;
    float cb = 0.5 + inset * 0.2;  // a larger inset moves the tube into the figure

    vec2 pp = uv * vec2(ASPECT(), 1.0);
    float nz = (fbm2(pp * 7.0 + vec2(0.0, time * 0.1)) - 0.5) * lumpy * 1.2;

    float b = field(uv).b;
    float w = 1.0 - abs(b - cb) / hw + nz;
    if (w <= 0.0) return vec4(0.0);

    // Slope of the distance to the tube's centre line gives the tube's normal.
    vec2 e = fieldTexel * 1.5;
    float wx = abs(field(uv + vec2(e.x, 0.0)).b - cb) - abs(field(uv - vec2(e.x, 0.0)).b - cb);
    float wy = abs(field(uv + vec2(0.0, e.y)).b - cb) - abs(field(uv - vec2(0.0, e.y)).b - cb);
    float prof = sqrt(clamp(w, 0.0, 1.0));
    vec3 N = normalize(vec3(vec2(wx, wy) / hw * 5.0 / max(prof, 0.2) + vec2(nz, nz) * 0.6, 1.0));

    vec3 Ld = normalize(vec3(-0.4, 0.6, 0.7));
    float df = max(dot(N, Ld), 0.0);
    float sp = pow(max(dot(reflect(-Ld, N), vec3(0.0, 0.0, 1.0)), 0.0), 20.0 + 60.0 * gloss);
    float fr = (1.0 - N.z) * (1.0 - N.z);

    vec3 colour = mix(c0, c1, df) * (0.45 + 0.7 * df) + hi * sp * (0.4 + gloss) + c1 * fr * 0.35;
    float al = smoothstep(0.0, 0.15, w);
    return vec4(colour * al, al);
}

// The effect's premultiplied output as a lit 3D relief, with a tube along the
// outline and a drop shadow so the figure floats just off the background.
vec4 make3DPM(vec4 fx, vec2 uv, float relief, float edge, float shadow)
{
    // Geometry: a dome that follows the body plus fine relief from the image.
    ReliefSlopes sl = reliefSlopes(uv);
    vec4 F = sl.F;
    vec3 N = normalize(vec3(-(sl.body * 7.5 + sl.image * 2.2) * relief, 1.0));

    vec3 c = fx.a > 1e-4 ? fx.rgb / fx.a : vec3(0.0);
    float cm = max(c.r, max(c.g, c.b));
    vec3 hueC = cm > 1e-3 ? c / cm : vec3(1.0);  // the effect's own hue at full value

    // Lighting: the key light swings with the body's motion, so reflections
    // slide as on a turning object.
    vec2 bv = bodyVel(uv) * 1.6;
    const vec3 V = vec3(0.0, 0.0, 1.0);
    vec3 Lk = normalize(vec3(-0.45 - bv.x * 0.5, 0.62 - bv.y * 0.5, 0.62));
    vec3 Lr = normalize(vec3(0.75, 0.25, -0.35));
    vec3 Lf = normalize(vec3(0.5, -0.3, 0.8));
    float dk = max(dot(N, Lk), 0.0);
    float df = max(dot(N, Lf), 0.0);
    float wrapR = clamp((dot(N, Lr) + 0.55) / 1.55, 0.0, 1.0);
    float fres = pow(1.0 - max(N.z, 0.0), 2.5);
    vec3 Hk = normalize(Lk + V);
    float coat = pow(max(dot(N, Hk), 0.0), 110.0);  // clear-coat highlight
    float broad = pow(max(dot(N, Hk), 0.0), 14.0);
    float ao = mix(0.55, 1.0, smoothstep(0.45, 0.92, F.b));  // creases near the outline

    vec3 lit = c * (vec3(1.0, 0.96, 0.9) * dk + vec3(0.75, 0.85, 1.0) * df * 0.28 + 0.4) * ao
             + vec3(1.0, 0.97, 0.92) * (coat * 0.95 + broad * 0.18)
             + mix(vec3(0.65, 0.8, 1.0), hueC, 0.65) * fres * wrapR * 0.9;
    lit = 1.0 - exp(-lit * 1.7);  // filmic: no clipped colours
    float g = dot(lit, vec3(0.299, 0.587, 0.114));
    lit = mix(vec3(g), lit, 1.18);  // the tone map greys colours; push them back out
    vec4 r = vec4(mix(c, lit, clamp(relief * 1.1, 0.0, 1.0)) * fx.a, fx.a);

    // Edge: a tube made of the effect's own material, or of the input's colour
    // a little inside the figure where the effect left the edge empty.
    vec2 g2 = fieldGrad(uv, 2);
    vec2 inw = length(g2) > 1e-3 ? normalize(g2) * 0.015 : vec2(0.0);
    vec4 s4 = srcPM(uv + inw);
    vec3 tint = fx.a > 0.25 ? c : (s4.a > 1e-3 ? s4.rgb / s4.a : vec3(0.6));
    vec4 rim = rimTube3(uv, edge, tint * 0.3, tint * 1.15 + 0.05, vec3(1.0), 0.9, 0.35, 0.55);
    vec4 res = over(rim, r);

    // Shadow: a soft drop shadow to the lower right and a tight contact shadow,
    // only where the picture is not already covered.
    float sh = smoothstep(0.05, 0.55, field(uv - vec2(0.02, -0.032)).b) * 0.55
             + smoothstep(0.3, 0.6, field(uv - vec2(0.004, -0.006)).b) * 0.35;
    return over(res, vec4(0.0, 0.0, 0.0, clamp(sh * shadow, 0.0, 0.9) * (1.0 - res.a)));
}

// Premultiplied overlay over a straight colour with coverage; keeps soft edges
// right over transparent areas, where a straight-colour mix would darken them.
void hudOver(inout vec3 col, inout float alpha, vec4 hud)
{
    float na = hud.a + alpha * (1.0 - hud.a);
    if (na > 1e-4) col = (hud.rgb + col * alpha * (1.0 - hud.a)) / na;
    alpha = na;
}
