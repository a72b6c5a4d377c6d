#version 410 core
// Copies `src` over the whole target. The texture filters linearly, so a
// picture rendered at a reduced scale is stretched up bilinearly.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D src;

void main()
{
    fragColor = texture(src, uv);
}
