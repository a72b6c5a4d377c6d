#version 410 core
// Debris simulation, one fragment per piece, run once per state texture:
//   stage 0 -> position xy, velocity xy
//   stage 1 -> life, gravity, angle, spin
//   stage 2 -> size, phase seed, spawned, life scale
//   stage 3 -> depth z, depth velocity, tilt, tilt speed
// All four runs read the same state, fields and seed, so they make the same
// decisions for every piece and each writes its own quarter of one new state.
// Positions are 0..1 over the effect's picture (y up), velocities per second.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D fxTex;      // the effect's picture of this frame (premultiplied)
uniform sampler2D s0Tex;
uniform sampler2D s1Tex;
uniform sampler2D s2Tex;
uniform sampler2D s3Tex;
uniform sampler2D physTex;    // rg = body velocity
uniform sampler2D fieldTex;   // r = mask, g = small blur, b = large blur
uniform sampler2D motionTex;  // r = motion history (read only when useMotion is on)
uniform float useMotion;
uniform float dt;
uniform float amount;   // "Debris"
uniform float inertia;  // "Inertia"
uniform float seed;     // one per frame, shared by the four runs
uniform float stage;
uniform float aspect;   // picture width / height
uniform float mFloor;   // "Ground"

// The material row; mCollide already carries the "Collide" control.
uniform float mG;
uniform float mTau;
uniform float mInherit;
uniform float mPop;
uniform float mSpin;
uniform float mLife;
uniform float mSizeMin;
uniform float mSizeMax;
uniform float mSpawn;
uniform float mDrip;
uniform float mTurb;
uniform float mSizeBy;
uniform float mRest;
uniform float mFric;
uniform float mCollide;

const float kPi = 3.14159;
const int kCandidates = 24;
// Offset of the central differences on the large blur.
const float kSlopeStep = 0.004;

float h21(vec2 p)
{
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

// Tested on the exponent bits, because a compiler may assume ordinary floats
// and fold isnan and isinf away.
bvec4 nonFinite(vec4 v)
{
    return equal(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u));
}

bool allFinite(vec4 v) { return !any(nonFinite(v)); }

// A poisoned field must not steer a living piece: such a value reads as 0.
vec4 finiteOrZero(vec4 v) { return mix(v, vec4(0.0), nonFinite(v)); }

float largeBlur(vec2 q) { return texture(fieldTex, q).b; }

vec2 largeBlurSlope(vec2 q)
{
    return vec2(largeBlur(q + vec2(kSlopeStep, 0.0)) - largeBlur(q - vec2(kSlopeStep, 0.0)),
                largeBlur(q + vec2(0.0, kSlopeStep)) - largeBlur(q - vec2(0.0, kSlopeStep)));
}

void main()
{
    int i = int(gl_FragCoord.x);
    float fi = float(i);
    ivec2 texel = ivec2(i, 0);
    vec4 s0 = texelFetch(s0Tex, texel, 0);
    vec4 s1 = texelFetch(s1Tex, texel, 0);
    vec4 s2 = texelFetch(s2Tex, texel, 0);
    vec4 s3 = texelFetch(s3Tex, texel, 0);

    vec2 pos = s0.xy;
    vec2 vel = s0.zw;
    float life = s1.x;
    float grav = s1.y;
    float ang = s1.z;
    float spin = s1.w;
    float size = s2.x;
    float sd = s2.y;
    float spawned = 0.0;  // only ever 1 in the frame of the birth
    float lifeS = s2.w > 0.1 ? s2.w : 1.0;
    float z = s3.x;
    float vz = s3.y;
    float tilt = s3.z;
    float tspd = s3.w;

    // A piece carrying NaN or infinity dies here; it is not reborn before the
    // next frame, like any piece that dies.
    bool poisoned = !(allFinite(s0) && allFinite(s1) && allFinite(s2) && allFinite(s3));

    if (poisoned) {
        life = 0.0;
    } else if (life > 0.0) {
        // Bigger pieces are heavier for their area and answer drag slower.
        float sizeMid = (mSizeMin + mSizeMax) * 0.5;
        float tau = mTau * clamp(size / max(sizeMid, 1e-4), 0.35, 2.8);
        // Floored so a zero time constant cannot divide by zero.
        tau = max(tau, 1e-4);

        // Exact solution of linear drag towards the terminal velocity over the
        // step: the path does not depend on the frame rate. Turbulence is a
        // random walk, so it grows with the square root of the step.
        float k = exp(-dt / tau);
        vec2 gv = vec2(0.0, -grav * tau);
        vec2 velStart = vel;
        vel = gv + (velStart - gv) * k;
        vel += vec2(h21(vec2(fi, seed)) - 0.5, h21(vec2(seed, fi + 5.0)) - 0.5) * mTurb * vec2(1.0 / aspect, 1.0)
             * sqrt(max(dt, 0.0)) * 4.0;  // a negative step has no root
        pos += gv * dt + (velStart - gv) * tau * (1.0 - k);

        // The moving body, only at its depth and once the piece is clear of
        // the point it broke off.
        float age = (1.0 - life) * mLife;
        if (mCollide > 0.0 && age > 0.08 && abs(z) < 0.28) {
            vec4 fc = finiteOrZero(texture(fieldTex, pos));
            if (fc.r > 0.5) {
                vec2 gn = largeBlurSlope(pos);
                vec2 gP = vec2(gn.x / aspect, gn.y);  // true proportions
                float gl = length(gP);
                if (gl > 1e-6 && !any(nonFinite(vec4(gP, 0.0, 0.0)))) {
                    vec2 n = -gP / gl;  // the large blur falls off outwards
                    vec2 vP = vec2(vel.x * aspect, vel.y);
                    vec2 bP = finiteOrZero(texture(physTex, pos)).rg * 1.6;
                    bP.x *= aspect;
                    vec2 vr = vP - bP;
                    float vn = dot(vr, n);
                    if (vn < 0.0) {
                        vec2 vt = vr - vn * n;
                        float r = mRest * mCollide;
                        float fr = mFric * mCollide;
                        vr = -r * vn * n + vt * (1.0 - fr);
                        // A grazing hit makes it tumble.
                        spin += (vt.x * n.y - vt.y * n.x) * 40.0 * fr;
                        tspd += abs(vn) * 6.0 * fr;
                        vel = vec2((bP + vr).x / aspect, (bP + vr).y);
                    }
                    float pen = max((fc.g - 0.5) * 0.03, 0.0) + 0.004;
                    pos += vec2(n.x / aspect, n.y) * pen * mCollide;
                }
            }
        }

        // The floor; rising and floating pieces never touch it.
        if (mFloor > 0.5 && mCollide > 0.0 && grav > 0.05) {
            float fy = 0.03 + size * 0.5;
            if (pos.y < fy) {
                pos.y = fy;
                if (vel.y < 0.0) {
                    vel.y = -vel.y * mRest;
                    if (vel.y < 0.06) vel.y = 0.0;  // settled
                    vel.x *= 1.0 - mFric * 0.7;
                    spin *= 0.4;
                    tspd *= 0.3;
                }
                // Sliding friction, and it lies down flat.
                vel.x *= exp(-dt * 6.0 * mFric);
                tilt += 0.25 * (floor(tilt / kPi + 0.5) * kPi - tilt);
            }
        }

        if (mCollide > 0.0) {
            if (pos.x < 0.0 && vel.x < 0.0) {
                pos.x = 0.0;
                vel.x = -vel.x * mRest;
            }
            if (pos.x > 1.0 && vel.x > 0.0) {
                pos.x = 1.0;
                vel.x = -vel.x * mRest;
            }
        }

        vz *= k;
        z = clamp(z + vz * dt, -1.1, 3.0);
        ang += spin * dt;
        spin *= exp(-dt / 1.5);
        tilt += tspd * dt;
        tspd *= exp(-dt / 2.0);

        // Every piece lives its own time; the floor keeps a zero life time
        // from dividing by zero.
        life -= dt / max(mLife * lifeS, 1e-4);

        if (pos.x < -0.2 || pos.x > 1.2 || pos.y < -0.2 || pos.y > 1.35) life = 0.0;
    } else if (h21(vec2(fi, seed)) < min(amount * 0.6 * mSpawn, 0.95)) {
        for (int attempt = 0; attempt < kCandidates; ++attempt) {
            float fa = float(attempt);
            vec2 c = vec2(h21(vec2(fi * 1.37 + fa, seed * 1.1)), h21(vec2(fa * 2.11 + fi, seed * 1.7 + 3.0)));
            vec2 bv = texture(physTex, c).rg * 1.6;
            float spd = length(bv * vec2(aspect, 1.0));
            float edge = 1.0 - abs(largeBlur(c) - 0.5) * 2.0;
            float mot = useMotion > 0.5 ? texture(motionTex, c).r : 1.0;
            float opacity = texture(fxTex, c).a;
            vec2 gn = largeBlurSlope(c);
            // A point whose fields are poisoned tells nothing: it sheds nothing.
            if (!allFinite(vec4(bv, spd, edge)) || !allFinite(vec4(gn, mot, opacity))) continue;

            // Pieces come from the soft edge, where the body moves and the
            // effect's picture is mostly opaque.
            if (edge < 0.35 || mot < 0.3 || opacity < 0.6) continue;

            float gl = length(gn);
            vec2 nout = gl > 1e-5 ? -gn / gl : vec2(0.0);
            // A slow point on an edge that faces down may drip.
            bool drip = mDrip > 0.0 && nout.y < -0.55 && spd < 0.15;
            if (spd < 0.15 && !drip) continue;
            if (drip && h21(vec2(fi + 3.0, seed * 2.3)) > 0.25) continue;

            vec4 hh = vec4(h21(vec2(fi, seed + 7.0)), h21(vec2(fi + 9.0, seed)), h21(vec2(seed, fi * 3.0)),
                           h21(vec2(seed * 0.7, fi + 11.0)));
            float strong = smoothstep(0.15, 1.2, spd);  // gentle .. violent move
            vec2 b0 = bv * mInherit * inertia;

            pos = c;
            if (drip) {
                vel = vec2(0.0, -0.05);
            } else {
                vel = b0 + nout * (mPop * (0.6 + 0.8 * hh.z) * (0.5 + strong)) * vec2(1.0 / aspect, 1.0) * inertia
                    + vec2(hh.x - 0.5, hh.y - 0.5) * vec2(0.14 / aspect, 0.14) * (0.5 + strong);
            }
            z = 0.0;
            // Some fly at the camera, some away.
            vz = drip ? 0.0 : (hh.w - 0.5) * 2.0 * (mPop * 1.8 + 0.15) * (0.4 + strong) * inertia;
            life = 1.0;
            grav = (mG >= 0.0 && mG < 0.5) ? 0.02 + 0.12 * hh.x : mG * (0.8 + 0.4 * hh.x);
            ang = 0.0;
            spin = (hh.y - 0.5) * 2.0 * mSpin * (0.5 + strong);
            tilt = 0.0;
            tspd = (hh.z - 0.5) * 2.0 * (mSpin * 1.2 + 0.4) * (0.4 + strong);

            // A wide log-normal spread: many tiny bits, a few big chunks.
            float sMid = (mSizeMin + mSizeMax) * 0.5;
            float tgt = mSizeBy >= 0.0 ? mSizeMax : mSizeMin;
            size = mix(sMid, tgt, strong * abs(mSizeBy)) * (0.65 + 0.7 * hh.z);
            size *= exp((hh.w - 0.5) * 1.9);
            size = clamp(size, mSizeMin * 0.4, mSizeMax * 2.0);

            // Light pieces are flung harder, heavy ones lag.
            float massK = clamp(size / max(sMid, 1e-4), 0.4, 2.5);
            if (!drip) vel = (vel - b0) / sqrt(massK) + b0 * (0.7 + 0.6 * fract(hh.y * 5.3));

            lifeS = 0.6 + 0.8 * fract(hh.x * 7.31 + hh.w);
            sd = hh.x * 97.0;
            spawned = 1.0;
            break;
        }
    }

    vec4 out0 = vec4(pos, vel);
    vec4 out1 = vec4(max(life, 0.0), grav, ang, spin);
    vec4 out2 = vec4(size, sd, spawned, lifeS);
    vec4 out3 = vec4(z, vz, tilt, tspd);
    // Whatever overflowed on the way (a huge step, a huge body velocity) ends
    // the piece with a clean, finite state instead of reaching the renderer.
    if (poisoned || !(allFinite(out0) && allFinite(out1) && allFinite(out2) && allFinite(out3))) {
        out0 = vec4(0.0);
        out1 = vec4(0.0);
        out2 = vec4(0.0, 0.0, 0.0, 1.0);
        out3 = vec4(0.0);
    }

    if (stage < 0.5) {
        fragColor = out0;
    } else if (stage < 1.5) {
        fragColor = out1;
    } else if (stage < 2.5) {
        fragColor = out2;
    } else {
        fragColor = out3;
    }
}
