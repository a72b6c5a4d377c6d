#version 410 core
// Debris composite: the effect's picture with the pieces gathered in the
// accumulation targets in front of it and behind it, combined exactly as the
// loop renderer ends. The output is always valid premultiplied RGBA.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D fxTex;         // the effect's picture of this frame (premultiplied)
uniform sampler2D frontTex;      // pieces in front, composed over each other
uniform sampler2D backTex;       // pieces behind
uniform sampler2D glowFrontTex;  // rgb: glow in front; a: floor shadow
uniform sampler2D glowBackTex;   // rgb: glow behind
uniform vec2 viewportOrigin;     // the output's lower left corner in the framebuffer

vec4 finiteOrZero(vec4 v)
{
    return mix(v, vec4(0.0), equal(floatBitsToUint(v) & 0x7f800000u, uvec4(0x7f800000u)));
}

void main()
{
    vec4 f = texture(fxTex, uv);
    ivec2 texel = ivec2(gl_FragCoord.xy - viewportOrigin);
    vec4 front = texelFetch(frontTex, texel, 0);
    vec4 back = texelFetch(backTex, texel, 0);
    vec4 glowFrontAndShadow = texelFetch(glowFrontTex, texel, 0);
    vec3 glowF = glowFrontAndShadow.rgb;
    float floorShadow = glowFrontAndShadow.a;
    vec3 glowB = texelFetch(glowBackTex, texel, 0).rgb;

    // Glow covers as much as its brightest channel.
    vec4 gB = vec4(glowB, clamp(max(glowB.r, max(glowB.g, glowB.b)), 0.0, 1.0));
    vec4 gF = vec4(glowF, clamp(max(glowF.r, max(glowF.g, glowF.b)), 0.0, 1.0));
    vec4 behind = back + gB * (1.0 - back.a);
    // A black contact shadow under everything behind the body.
    behind += vec4(0.0, 0.0, 0.0, floorShadow) * (1.0 - behind.a);
    // Pieces behind the body show only where the picture is not opaque.
    vec4 res = f + behind * (1.0 - f.a);
    vec4 infront = front + gF * (1.0 - front.a);
    vec4 o = finiteOrZero(infront + res * (1.0 - infront.a));
    float a = clamp(o.a, 0.0, 1.0);
    fragColor = vec4(clamp(o.rgb, vec3(0.0), vec3(a)), a);
}
