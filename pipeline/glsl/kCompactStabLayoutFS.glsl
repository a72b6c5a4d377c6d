// The compact layout of the stabilised picture: per field texel and axis,
// four texels, the bilinear pairs of the lower tap (slots 0 and 1) and the
// upper tap (slots 2 and 3) of the 2 x 2 supersample that the mask extraction
// and the motion pass take. The compact stabilisation and the passes that read
// it all place the taps with these functions, so they agree on which texel
// each slot holds.

// Where tap `upper` (0 lower, 1 upper) of field texel `fieldIndex` lands, in
// texels of the full layout along one axis: the coordinate a sampler of the
// full layout would scale its uv to.
float compactTapCoordinate(int fieldIndex, int upper, float fieldTexel, float maxUV, float fullSize)
{
    float offset = fieldTexel * 0.25;
    float q = clamp((float(fieldIndex) + 0.5) * fieldTexel + (upper == 1 ? offset : -offset), 0.0, 1.0);
    return q * maxUV * fullSize;
}

// First texel of the bilinear pair at `coordinate`, before clamping to the edge.
int compactPairStart(float coordinate)
{
    return int(floor(coordinate - 0.5));
}

// Full-layout texel that compact texel `slot` holds.
ivec2 compactSourceTexel(ivec2 slot, vec2 fieldTexel, vec2 maxUV, vec2 fullSize)
{
    ivec2 fieldIndex = slot / 4;
    ivec2 within = slot - fieldIndex * 4;
    ivec2 upper = within / 2;
    ivec2 start = ivec2(compactPairStart(compactTapCoordinate(fieldIndex.x, upper.x, fieldTexel.x, maxUV.x, fullSize.x)),
                        compactPairStart(compactTapCoordinate(fieldIndex.y, upper.y, fieldTexel.y, maxUV.y, fullSize.y)));
    // Clamped like a sampler at the edge of the full layout.
    return clamp(start + (within - upper * 2), ivec2(0), ivec2(fullSize) - 1);
}

// The compact uv that reads what tap `upper` of field texel `fieldIndex`
// reads at full-layout uv `fullUV`: the same pair with the same weights.
vec2 compactTapUV(vec2 fullUV, ivec2 fieldIndex, ivec2 upper, vec2 fieldTexel, vec2 maxUV, vec2 fullSize,
                  vec2 compactSize)
{
    vec2 coordinate = fullUV * fullSize;
    ivec2 start = ivec2(compactPairStart(compactTapCoordinate(fieldIndex.x, upper.x, fieldTexel.x, maxUV.x, fullSize.x)),
                        compactPairStart(compactTapCoordinate(fieldIndex.y, upper.y, fieldTexel.y, maxUV.y, fullSize.y)));
    // Rounding may put the tap a hair outside its pair; it then reads the
    // nearer texel of the pair, as the full layout would.
    vec2 weight = clamp(coordinate - 0.5 - vec2(start), 0.0, 1.0);
    return (vec2(fieldIndex * 4 + upper * 2) + 0.5 + weight) / compactSize;
}
