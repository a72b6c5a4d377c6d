#version 410 core
// One debris piece at one pixel of its quad (see kDebrisPieceVS): shaped, lit
// and blurred by its material exactly as the loop renderer does it (the
// shading, kDebrisShadingFS, stands before this text), then handed to the
// blend stage instead of a running sum. The shape is fixed per program by
// PIECE_SHAPE (0..8, defined by the renderer), so the shading's choice of
// shape folds away and a pixel pays for its own shape only.
//   0: front, composed "over" (one, one minus source alpha)
//   1: back, the same
//   2: glow in front (added); its alpha is the floor shadow's (kept by a max
//      blend), to which a piece gives nothing
//   3: glow behind (added)
// A piece writes zero to the side it is not on, which the blends leave as it
// was.
flat in int piece;
flat in vec4 placement;  // projected centre x, y; projected velocity x, y
flat in vec4 reach;      // speed, squared reach, size, shutter blur length
flat in vec4 lifetime;   // life, age, phase seed, end blur
flat in vec4 facing;     // flutter offset x, cos and sin of the angle, foreshortening
flat in vec4 surface;    // surface normal, diffuse light
flat in vec4 shade;      // back side dimming, nearness to the floor, depth z

layout(location = 0) out vec4 frontOut;
layout(location = 1) out vec4 backOut;
layout(location = 2) out vec4 glowFrontOut;
layout(location = 3) out vec4 glowBackOut;

uniform vec2 targetSize;  // the accumulation targets in pixels

const int shape = PIECE_SHAPE;

void main()
{
    vec2 uv = gl_FragCoord.xy / targetSize;
    vec2 P = vec2(uv.x * aspect, uv.y);

    // Out of reach, as in the loop: the quad is only the reach's bounding box.
    vec2 dp0 = P - placement.xy;
    float dist2 = dot(dp0, dp0);
    if (!isFiniteValue(dist2) || !(dist2 <= reach.y)) discard;

#if PIECE_SHAPE != 5 && PIECE_SHAPE != 6
    // Self-lit shapes never read the light from the surrounding picture.
    vec3 env = surroundingLight(uv);
#else
    vec3 env = vec3(0.0);
#endif

    // Pixel pieces flicker in the vertex shader, which drops the whole quad.
    Piece p = Piece(piece, placement.xy, placement.zw, reach.x, reach.z, reach.w,
                    lifetime.x, lifetime.y, lifetime.z, lifetime.w,
                    facing.w, facing.y, facing.z, surface.xyz, surface.w, shade.x, shade.y, shade.z);
    PieceLook look = shadePiece(shape, p, P, uv, dp0 - vec2(facing.x, 0.0), env);
    vec4 c = look.c;
    float m = look.m;
    float emissive = look.emissive;

    if (!isFiniteValue(m) || !isFiniteTexel(c)) discard;
    if (m <= 0.001) discard;

    bool isFront = shade.z < -0.05;
    vec3 glow = vec3(0.0);
    if (emissive > 0.0) {
        glow = c.rgb * m * emissive;
        c *= 1.0 - emissive;
    }
    c *= m;
    frontOut = isFront ? c : vec4(0.0);
    backOut = isFront ? vec4(0.0) : c;
    glowFrontOut = vec4(isFront ? glow : vec3(0.0), 0.0);
    glowBackOut = vec4(isFront ? vec3(0.0) : glow, 0.0);
}
