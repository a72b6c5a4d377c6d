
#if FX_MOTION_REVEAL
// 1.0 when the driver has no reveal history to bind (its program or targets
// could not be made): the reveal is skipped rather than read from whatever
// texture the sampler's unit holds.
uniform float fxRevealMissing;
#endif

// A variant leaves out each block its frame does not need (FX_INERTIA_PATH,
// FX_STUDIO_3D, FX_REVEAL); a block that is in keeps its run-time test, so
// every variant draws what the general program draws.
#if FX_GENERIC_INERTIA && FX_INERTIA_PATH != 0
// Big outputs: the low-pass was made once for the whole frame.
vec2 fxInertiaFromField(vec2 uv0)
{
    return texture(inertiaField, clamp(uv0, 0.0, 1.0)).rg;
}

// The same golden-angle disc as the inertia pass, so that the body lags as
// one piece whichever way the low-pass is made.
vec2 fxInertiaFromDisc(vec2 uv0)
{
    vec2 sum = vec2(0.0);
    float weightSum = 0.0;
    for (int k = 0; k < 9; ++k) {
        float angle = 2.39996 * float(k);
        float r = k == 0 ? 0.0 : 0.04 * sqrt(float(k) / 8.0);
        vec2 o = vec2(cos(angle) * r * resolution.y / resolution.x, sin(angle) * r);
        float w = k == 0 ? 2.0 : 1.0;
        sum += w * inertiaD(uv0 + o);
        weightSum += w;
    }
    return sum / weightSum;
}
#endif

// The framework main: moves the effect's sampling coordinate with the body's
// inertia, runs the effect, then adds the relief look and the motion reveal.
void main()
{
    vec2 uv0 = i_uv / maxUV;
    fxUV = i_uv;
    fxUV0 = i_uv;
#if FX_GENERIC_INERTIA && FX_INERTIA_PATH != 0
    if (Inertia > 0.0) {
#if FX_INERTIA_PATH == 1
        vec2 Dm = fxInertiaFromField(uv0);
#elif FX_INERTIA_PATH == 2
        vec2 Dm = fxInertiaFromDisc(uv0);
#else
        vec2 Dm;
        if (fxInertiaPre > 0.5) {
            Dm = fxInertiaFromField(uv0);
        } else {
            Dm = fxInertiaFromDisc(uv0);
        }
#endif
        float dl = length(Dm);
        if (dl > 0.02) Dm *= 0.02 / dl;
        // Displacements below the noise of the flow estimate vanish, so a body
        // at rest does not jitter.
        Dm *= smoothstep(0.0015, 0.005, dl);
        fxUV = i_uv - Dm * Inertia * maxUV;
    }
#endif
    fxMainVyx();
#if FX_MAKE_3D && FX_STUDIO_3D
    if (Studio_3D > 0.001) {
        fragColor = make3DPM(fragColor, uv0, Studio_3D * 0.9, Studio_3D * 0.6, Studio_3D * 0.7);
    }
#endif
#if FX_MOTION_REVEAL && FX_REVEAL
    if (Motion_Mode > 0.5 && Motion > 0.001 && fxRevealMissing < 0.5) {
        float mv = smoothstep(0.02, 0.5, texture(revealField, i_uv).r);
        fragColor = mix(srcPM(uv0), fragColor, mix(1.0, mv, Motion));
    }
#endif
    // The relief can lift colour above alpha; the host needs valid premultiplied output.
    fragColor = safePM(fragColor);
}
