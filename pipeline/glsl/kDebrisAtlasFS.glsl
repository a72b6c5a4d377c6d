#version 410 core
// Debris atlas: 12 x 8 tiles, one per piece (piece i owns tile (i mod 12,
// i div 12) from the lower left). A piece born this frame gets a square of the
// effect's picture around its birth point, twice its size on a side in true
// proportions; every other tile keeps what it held, so a piece wears the
// picture of its birth all its life.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D fxTex;      // the effect's picture of this frame (premultiplied)
uniform sampler2D prevAtlas;  // the atlas as the previous frame left it
uniform sampler2D s0Tex;      // state just written: xy = position (the birth point when just born)
uniform sampler2D s2Tex;      // state just written: x = size, z = spawned
uniform float aspect;         // picture width / height

const vec2 kTiles = vec2(12.0, 8.0);

void main()
{
    vec2 tile = floor(uv * kTiles);
    int i = int(tile.y) * 12 + int(tile.x);
    vec4 s2 = texelFetch(s2Tex, ivec2(i, 0), 0);
    if (s2.z < 0.5) {
        // Same size as this target: copied texel for texel, so a kept tile
        // stays exact however many frames it is carried.
        fragColor = texelFetch(prevAtlas, ivec2(gl_FragCoord.xy), 0);
        return;
    }
    vec2 loc = fract(uv * kTiles) * 2.0 - 1.0;  // -1..1 across the tile
    vec2 c = texelFetch(s0Tex, ivec2(i, 0), 0).xy;
    fragColor = texture(fxTex, c + loc * s2.x * vec2(1.0 / aspect, 1.0));
}
