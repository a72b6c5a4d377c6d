#version 410 core
// Placeholder until the piece renderer lands: the effect's picture, clamped
// to valid premultiplied values.
in vec2 uv;
out vec4 fragColor;
uniform sampler2D fxTex;

void main()
{
    vec4 f = texture(fxTex, uv);
    float a = clamp(f.a, 0.0, 1.0);
    fragColor = vec4(clamp(f.rgb, vec3(0.0), vec3(a)), a);
}
