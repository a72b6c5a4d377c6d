#version 410 core
// One direction of the mask blurs. The horizontal pass blurs the mask (r) into
// g and b; the vertical pass blurs those results further, so after both passes
// g and b hold separable two-dimensional blurs while r and the luma (a) pass
// through untouched.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D src;
uniform vec2 dir;         // one field texel along the pass direction
uniform float passIndex;  // 0 horizontal, 1 vertical

void main()
{
    vec4 c = texture(src, uv);
    bool horizontal = passIndex < 0.5;

    // Small blur: 9 taps, sigma 2 texels.
    float smallSum = 0.0;
    float smallWeights = 0.0;
    for (int i = -4; i <= 4; ++i) {
        float w = exp(-float(i * i) / 8.0);
        vec4 s = texture(src, uv + dir * float(i));
        smallSum += w * (horizontal ? s.r : s.g);
        smallWeights += w;
    }

    // Large blur: 15 taps three texels apart, sigma 4 taps. Offsets are whole
    // texels, so taps land on texel centres and skip texels instead of
    // averaging them: a wide reach for 15 reads.
    float largeSum = 0.0;
    float largeWeights = 0.0;
    for (int i = -7; i <= 7; ++i) {
        float w = exp(-float(i * i) / 32.0);
        vec4 s = texture(src, uv + dir * float(3 * i));
        largeSum += w * (horizontal ? s.r : s.b);
        largeWeights += w;
    }

    fragColor = vec4(c.r, smallSum / smallWeights, largeSum / largeWeights, c.a);
}
