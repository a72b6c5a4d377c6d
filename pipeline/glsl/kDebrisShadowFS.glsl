#version 410 core
// The floor contact shadow of one debris piece at one pixel (see
// kDebrisShadowVS). It goes to the alpha of the front glow target, where a
// max blend keeps the darkest shadow of all pieces; every other output is
// zero, which the blends of the piece targets leave as it was.
flat in vec4 shadowShape;  // projected centre x, the Gaussian's divisor, height factor

layout(location = 0) out vec4 frontOut;
layout(location = 1) out vec4 backOut;
layout(location = 2) out vec4 glowFrontOut;
layout(location = 3) out vec4 glowBackOut;

uniform float aspect;
uniform vec2 targetSize;

bool isFiniteValue(float v)
{
    return (floatBitsToUint(v) & 0x7f800000u) != 0x7f800000u;
}

void main()
{
    vec2 uv = gl_FragCoord.xy / targetSize;
    if (!(uv.y < 0.08)) discard;
    vec2 P = vec2(uv.x * aspect, uv.y);
    vec2 sp = vec2(P.x - shadowShape.x, (P.y - 0.03) * 5.0);
    float shadow = exp(-dot(sp, sp) / shadowShape.y) * shadowShape.z * 0.5;
    if (!isFiniteValue(shadow)) discard;
    frontOut = vec4(0.0);
    backOut = vec4(0.0);
    glowFrontOut = vec4(0.0, 0.0, 0.0, shadow);
    glowBackOut = vec4(0.0);
}
