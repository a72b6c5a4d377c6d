// The physics field's computation, shared by its two-stage program (kPhysicsFS)
// and its one-draw program (kPhysicsOneDrawFS): optical-flow body velocity with
// an inertial spring driven by the body's acceleration. Each program supplies
// the signal differences (signalDifferencesAt) and writes the results its own
// way. Velocities are in texture-coordinate units per second.
uniform sampler2D fieldTex;  // newest mask field (g = small blur, a = luma)
uniform sampler2D physTex;   // previous physics field
uniform sampler2D physVTex;  // previous velocity companion
uniform vec2 fieldTexel;
uniform float dt;            // this frame's interval in seconds
uniform float warm;          // 0 while the previous frame holds nothing real
uniform float inertia;       // how hard acceleration drives the spring; 0 = off

const float kPi = 3.14159265;
// Stiffness 101 rings at about 1.6 Hz; damping ratio 0.35 overshoots visibly.
const float kStiffness = 101.0;
const float kDamping = 2.0 * 0.35 * sqrt(kStiffness);
// The frame interval the driver clamps to; every division by it stays defined.
const float kMinDt = 1.0 / 240.0;
const float kMaxDt = 1.0 / 15.0;
// The "Inertia" control's range.
const float kMaxInertia = 2.0;

// A float input may carry NaN or infinity; such a value reads as 0 so it
// cannot stick in a history. Tested on the exponent bits, because a compiler
// may assume ordinary floats and fold isnan away.
vec4 finiteOrZero(vec4 v)
{
    return mix(v, vec4(0.0), equal(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u)));
}

vec4 previousPhysAt(vec2 q) { return finiteOrZero(texture(physTex, q)); }
vec4 previousCompanionAt(vec2 q) { return finiteOrZero(texture(physVTex, q)); }

// The signal's differences at the flow window point q: across the texels on
// either side in x (r) and in y (g), and against the previous frame (b).
// `e` is one field texel. Defined by each program.
vec3 signalDifferencesAt(vec2 q, vec2 e);

// Both results at one field point:
//   companion: rg = spring velocity, b = mask g, a = luma
//   field:     rg = body velocity,   ba = spring displacement
struct PhysicsResults {
    vec4 companion;
    vec4 field;
};

PhysicsResults physicsAt(vec2 uv)
{
    // Values outside what the driver sends draw like the nearest it can send.
    vec2 e = max(abs(fieldTexel), vec2(1e-6));
    float stepDt = clamp(dt, kMinDt, kMaxDt);
    float ready = clamp(warm, 0.0, 1.0);
    float drive = clamp(inertia, 0.0, kMaxInertia);

    // Lucas-Kanade over a 5 x 5 window at 1.5-texel spacing.
    float sxx = 0.0, sxy = 0.0, syy = 0.0, sxt = 0.0, syt = 0.0;
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            vec2 q = uv + vec2(i, j) * e * 1.5;
            vec3 d = signalDifferencesAt(q, e);
            float gx = d.r / (2.0 * e.x);
            float gy = d.g / (2.0 * e.y);
            float gt = d.b / stepDt;
            float w = exp(-float(i * i + j * j) * 0.25);
            sxx += w * gx * gx;
            sxy += w * gx * gy;
            syy += w * gy * gy;
            sxt += w * gx * gt;
            syt += w * gy * gt;
        }
    }
    // Tikhonov term keeps the solve stable along straight edges.
    float tr = sxx + syy;
    float lam = 0.02 * tr + 0.001;
    float det = (sxx + lam) * (syy + lam) - sxy * sxy;
    vec2 vn = -vec2((syy + lam) * sxt - sxy * syt, (sxx + lam) * syt - sxy * sxt) / max(det, 1e-6);
    vn = clamp(vn, -4.0, 4.0);
    // Keying and sensor noise below 0.03 per second is not motion.
    vn *= smoothstep(0.03, 0.09, length(vn));
    // Trust the flow only where there is structure to track.
    float confidence = smoothstep(20.0, 200.0, tr) * ready;

    // Neighbours on a ring, preferring those inside the body.
    vec2 nsum = vec2(0.0);
    float wsum = 0.0;
    for (int k = 0; k < 8; ++k) {
        float an = 2.0 * kPi * float(k) / 8.0;
        vec2 q = uv + vec2(cos(an), sin(an)) * e * 2.5;
        // Never below 0.3, so the weights cannot cancel whatever the input held.
        float wk = 0.3 + max(texture(fieldTex, q).g, 0.0);
        nsum += wk * previousPhysAt(q).rg;
        wsum += wk;
    }
    vec2 nbr = nsum / wsum;

    vec4 mask = texture(fieldTex, uv);
    vec4 prevPhys = previousPhysAt(uv);
    vec2 prevVel = prevPhys.rg;
    vec2 prevDisp = prevPhys.ba;
    vec2 prevSpringVel = previousCompanionAt(uv).rg;

    // Velocity fades out in 1/4 s in empty space, 1/1.5 s inside the body.
    float inside = smoothstep(0.3, 0.7, mask.g);
    float keep = exp(-stepDt * mix(4.0, 1.5, inside));
    vec2 vel = mix(mix(nbr, prevVel, 0.35) * keep, vn, 0.6 * confidence) * ready;

    // The body's acceleration drives a damped spring (semi-implicit Euler);
    // the displacement swings against the motion and overshoots.
    vec2 acc = clamp((vel - prevVel) / stepDt, -6.0, 6.0);
    vec2 sv = prevSpringVel
            + (-kStiffness * prevDisp - kDamping * prevSpringVel - 3.0 * acc * drive) * stepDt;
    vec2 disp = clamp(prevDisp + sv * stepDt, -0.08, 0.08);

    // The mask signal goes along so the next frame can difference against it.
    return PhysicsResults(vec4(sv * ready, mask.g, mask.a), vec4(vel, disp * ready));
}
