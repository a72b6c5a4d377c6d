#version 410 core
// Copies the visible part of the input over the whole echo frame, so an
// effect reads past frames at the same uv as the picture itself.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D inputTexture;
uniform vec2 maxUV;

void main()
{
    fragColor = texture(inputTexture, uv * maxUV);
}
