#version 410 core
// Physics field, drawn twice per frame from the same previous state:
//   stage 0 -> velocity companion: rg = spring velocity, b = mask g, a = luma
//   stage 1 -> physics field:      rg = body velocity,   ba = spring displacement
// The computation (kPhysicsFieldFS) stands before this text; the signal
// differences are central differences of bilinear samples.
in vec2 uv;
out vec4 fragColor;

uniform float stage;  // 0 = companion, 1 = physics field

// Soft mask plus a quarter of the luma: tracks the body and its texture.
float signalAt(vec2 q)
{
    vec4 m = texture(fieldTex, q);
    return 0.75 * m.g + 0.25 * m.a;
}

float previousSignalAt(vec2 q)
{
    vec4 v = previousCompanionAt(q);
    return 0.75 * v.b + 0.25 * v.a;
}

vec3 signalDifferencesAt(vec2 q, vec2 e)
{
    return vec3(signalAt(q + vec2(e.x, 0.0)) - signalAt(q - vec2(e.x, 0.0)),
                signalAt(q + vec2(0.0, e.y)) - signalAt(q - vec2(0.0, e.y)), signalAt(q) - previousSignalAt(q));
}

void main()
{
    PhysicsResults results = physicsAt(uv);
    if (stage < 0.5) {
        fragColor = results.companion;
    } else {
        fragColor = results.field;
    }
}
