#version 410 core
// What the analysis sees, as opaque grey levels. One picture: the mask
// field's coverage. Four quarters: coverage (top left), its small blur (top
// right), its large blur (bottom left) and the motion field (bottom right).
in vec2 uv;
out vec4 fragColor;

uniform sampler2D maskField;   // red coverage, green small blur, blue large blur
uniform sampler2D motionField; // red motion history
uniform int quarters;
uniform int hasMotion;

void main()
{
    float level;
    if (quarters == 0) {
        level = texture(maskField, uv).r;
    } else {
        vec2 local = fract(uv * 2.0);
        bool top = uv.y >= 0.5;
        bool right = uv.x >= 0.5;
        vec4 mask = texture(maskField, local);
        if (top) {
            level = right ? mask.g : mask.r;
        } else if (!right) {
            level = mask.b;
        } else {
            level = hasMotion != 0 ? texture(motionField, local).r : 0.0;
        }
    }
    // A non-finite texel shows as black rather than spreading.
    if (isnan(level) || isinf(level)) level = 0.0;
    fragColor = vec4(vec3(clamp(level, 0.0, 1.0)), 1.0);
}
