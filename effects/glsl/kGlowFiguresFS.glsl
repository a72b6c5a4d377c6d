// Neon outlines of the figure, repeated in a grid of cells; the hue steps on
// every bar of the host's clock.

// ---- Utility block shared by the effect's code ----

// Opens every effect main: the sampling coordinate over the visible picture,
// its P-space position, one pixel, the source colour (premultiplied and
// straight) and its luma.
#define SETUP \
    vec2 uv = i_uv / maxUV; \
    vec2 P = toP(uv); \
    vec2 tx = 1.0 / resolution; \
    vec4 s4 = srcPM(uv); \
    float a = s4.a; \
    vec3 s = s4.a > 1e-4 ? s4.rgb / s4.a : vec3(0.0); \
    float L = luma(s);

vec3 S(vec2 p) { return srcRGB(p); }
float LU(vec2 p) { return luma(srcRGB(p)); }
float tick(float r) { return floor(time * r); }

float grain(float amt)
{
    return (hash21(gl_FragCoord.xy + fract(time * 13.7) * 97.0) - 0.5) * amt;
}

// Branch-free RGB to HSV.
vec3 rgb2hsv(vec3 c)
{
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + 1e-10)), d / (q.x + 1e-10), q.x);
}

vec3 hsv2rgb(vec3 c)
{
    vec3 p = abs(fract(c.xxx + vec3(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
    return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
}

vec3 hueRGB(float h, float sat) { return hsv2rgb(vec3(fract(h), sat, 1.0)); }

float contrastF(float v, float c) { return clamp((v - 0.5) * (1.0 + 2.0 * c) + 0.5, 0.0, 1.0); }

// Sobel magnitude of the source luma, taps r pixels apart.
float edgeMag(vec2 uv, float r)
{
    vec2 o = r / resolution;
    float tl = LU(uv + vec2(-o.x, o.y));
    float tc = LU(uv + vec2(0.0, o.y));
    float tr = LU(uv + vec2(o.x, o.y));
    float ml = LU(uv + vec2(-o.x, 0.0));
    float mr = LU(uv + vec2(o.x, 0.0));
    float bl = LU(uv + vec2(-o.x, -o.y));
    float bc = LU(uv + vec2(0.0, -o.y));
    float br = LU(uv + vec2(o.x, -o.y));
    float gx = (tr + 2.0 * mr + br) - (tl + 2.0 * ml + bl);
    float gy = (tl + 2.0 * tc + tr) - (bl + 2.0 * bc + br);
    return length(vec2(gx, gy));
}

// Ring blur of the source, r in pixels: the centre and two rings of eight taps.
vec3 blurR(vec2 uv, float r)
{
    vec3 sum = S(uv) * 2.0;
    for (int i = 0; i < 8; ++i) {
        float an = float(i) * 0.785398 + 0.39;
        vec2 d = vec2(cos(an), sin(an)) / resolution;
        sum += S(uv + d * r);
        sum += S(uv + d * r * 0.5) * 1.5;
    }
    return sum / 22.0;
}

// Cellular distances: nearest and second-nearest feature point.
vec2 vor(vec2 q)
{
    vec2 c0 = floor(q);
    float d1 = 9.0;
    float d2 = 9.0;
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
            vec2 id = c0 + vec2(float(ox), float(oy));
            float d = length(q - id - hash22(id));
            if (d < d1) {
                d2 = d1;
                d1 = d;
            } else if (d < d2) {
                d2 = d;
            }
        }
    }
    return vec2(d1, d2);
}

// The common ending: shade by Volume_3D, blend with the untouched input by
// Mix, and write guarded premultiplied colour. A main program variant drawn
// while Volume_3D is off or Mix is 1 leaves that step out (FX_VOLUME_3D,
// FX_MIX); texts without the switches (the pre and state passes) keep both.
vec4 finish(vec3 col, float alpha, vec2 uv)
{
    vec3 c = clamp(col, 0.0, 1.0);
#if !defined(FX_VOLUME_3D) || FX_VOLUME_3D
    c = vol3D(c, uv, Volume_3D);
#endif
    c = clamp(c, 0.0, 1.0);
    float aa = clamp(alpha, 0.0, 1.0);
#if !defined(FX_MIX) || FX_MIX
    vec4 o = srcPM(uv);
    vec3 orig = o.a > 1e-4 ? o.rgb / o.a : vec3(0.0);
    c = mix(orig, c, Mix);
    aa = mix(o.a, aa, Mix);
#endif
    return safePM(vec4(c * aa, aa));
}

// A host may send any float; a NaN or infinite grid size would reach the
// cell arithmetic, so such values count as the control's default.
bool finiteValue(float v) { return (floatBitsToUint(v) & 0x7f800000u) != 0x7f800000u; }

float gridCount(float value, float fallback)
{
    float n = finiteValue(value) ? floor(value + 0.5) : fallback;
    return max(n, 1.0);
}

// ---- GlowFigures ----

void main()
{
    SETUP
    float A = ASPECT();

    // Grid of cells in P space.
    float nc = gridCount(Cols, 6.0);
    float nr = gridCount(Rows, 2.0);
    vec2 cs = vec2(A / nc, 1.0 / nr);
    vec2 ci = floor(P / cs);
    vec2 cf = fract(P / cs);
    vec3 h = hash32(ci);

    // Each cell shows the picture around its centre at Scale of the cell,
    // shifted sideways by a small per-cell amount.
    vec2 q = vec2(A * 0.5, 0.5) + (cf - 0.5) * cs / Scale + vec2((h.x - 0.5) * 0.1, 0.0);
    vec4 F = field(toUV(q));

    // Outline bands: 1 where the soft / wide mask crosses its half level.
    float edge = 1.0 - abs(F.g - 0.5) * 2.0;
    float wide = 1.0 - abs(F.b - 0.5) * 2.0;
    // The lower edges stay below the upper ones: with reversed edges the
    // ramp would light everything outside the outline.
    float ln = max(smoothstep(min(1.0 - Line * 0.75, 0.97 - 1e-3), 0.97, edge),
                   smoothstep(min(1.0 - Line * 0.35, 0.98 - 1e-3), 0.98, wide));
    float ring = 1.0 - abs(F.b - 0.45) * 2.2;
    float gl = (smoothstep(0.2, 1.0, edge) * 0.6 + smoothstep(0.3, 1.0, ring) * 0.5) * Glow;

    // The hue steps once per bar, with a small per-cell variation.
    float hh = Hue + floor(beatClock) * 0.29 * Cycle + h.y * 0.06;
    vec3 n = hueRGB(hh, 0.75);
    float fill = smoothstep(0.5, 0.8, F.r) * 0.12;

    vec3 col = (mix(n, vec3(1.0), ln * 0.35) * (ln + gl) + n * fill) * 1.35;
    fragColor = finish(col, clamp(ln + gl + fill, 0.0, 1.0), uv);
}
