#version 410 core
// Physics field in one draw, both results at once:
//   location 0 -> velocity companion: rg = spring velocity, b = mask g, a = luma
//   location 1 -> physics field:      rg = body velocity,   ba = spring displacement
// The same computation as the two-stage form (kPhysicsFieldFS, which stands
// before this text), with the signal differences read from the padded target
// the gradient pass made this frame.
in vec2 uv;
layout(location = 0) out vec4 companionOut;
layout(location = 1) out vec4 fieldOut;

uniform sampler2D gradTex;  // this frame's signal derivatives, one texel of padding around the field

vec3 signalDifferencesAt(vec2 q, vec2 e)
{
    // Field coordinates to the padded target's: one texel in on each side.
    vec2 padded = vec2(textureSize(gradTex, 0));
    vec2 toPadded = (padded - 2.0) / padded;
    vec2 padding = 1.0 / padded;
    return texture(gradTex, q * toPadded + padding).rgb;
}

void main()
{
    PhysicsResults results = physicsAt(uv);
    companionOut = results.companion;
    fieldOut = results.field;
}
