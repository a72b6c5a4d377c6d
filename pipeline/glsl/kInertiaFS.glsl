#version 410 core
// Inertia low-pass: the spring displacement averaged over a small disc, so
// the body lags and overshoots as one piece. Output: rg = mean displacement.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D physTex;  // physics field written this frame (ba = displacement)
uniform float aspYX;        // output height / width: keeps the disc round on screen

void main()
{
    // Nine taps on a golden-angle spiral, radius 0.04 of the picture height;
    // the centre counts twice.
    vec2 sum = 2.0 * texture(physTex, clamp(uv, 0.0, 1.0)).ba;
    for (int k = 1; k <= 8; ++k) {
        float an = 2.39996 * float(k);
        float rr = 0.04 * sqrt(float(k) / 8.0);
        vec2 offset = vec2(cos(an) * rr * aspYX, sin(an) * rr);
        sum += texture(physTex, clamp(uv + offset, 0.0, 1.0)).ba;
    }
    fragColor = vec4(sum / 10.0, 0.0, 1.0);
}
