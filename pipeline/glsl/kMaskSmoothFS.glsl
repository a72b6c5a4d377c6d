#version 410 core
// Temporal smoothing of the mask field, each channel on its own: small
// changes (edge flicker) are low-passed, large ones (real movement) are
// followed at once.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D curTex;   // this frame's blurred field
uniform sampler2D prevTex;  // previous smoothed field
uniform float amin;         // blend floor for small changes (1 = no smoothing)
uniform float warm;         // > 0.5 once prevTex holds a valid field

void main()
{
    vec4 c = texture(curTex, uv);
    vec4 p = texture(prevTex, uv);
    vec4 a = clamp(amin + smoothstep(vec4(0.06), vec4(0.35), abs(c - p)), 0.0, 1.0);
    fragColor = warm > 0.5 ? mix(p, c, a) : c;
}
