#version 410 core
// Placeholder until the atlas lands: every tile keeps its picture.
in vec2 uv;
out vec4 fragColor;
uniform sampler2D prevAtlas;

void main()
{
    fragColor = texture(prevAtlas, uv);
}
