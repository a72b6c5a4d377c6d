#pragma once
#include "vyxhost/Image.h"

namespace vyxhost::performer {

struct Vec2 {
  float x = 0;
  float y = 0;
};

// A straight (not premultiplied) colour, each channel 0..1.
struct Colour {
  float r = 0;
  float g = 0;
  float b = 0;
};

// Edges ramp from opaque to clear over this many pixels: soft enough that the
// keyed outline has no stair steps, sharp enough that the figure stays crisp.
constexpr float kEdgeSoftness = 1.25f;

// Opaque flat-coloured shapes composited over what the picture already holds,
// with anti-aliased edges. Each shape touches only the pixels of its own
// bounding box, so a figure of a dozen shapes costs little even at large sizes.
// Compositing happens on premultiplied values, which is what "over" is on
// partially covered pixels; the picture stays premultiplied throughout.

// A capsule whose radius tapers from `radiusA` at `a` to `radiusB` at `b`
// (the convex hull of the two end discs). Equal radii make a plain capsule.
void fillCapsule(Image& image, Vec2 a, Vec2 b, float radiusA, float radiusB, Colour colour);

void fillDisc(Image& image, Vec2 centre, float radius, Colour colour);

// A convex quadrilateral (corners in either winding order) grown outward by
// `rounding` pixels, which rounds its corners.
void fillRoundedQuad(Image& image, const Vec2 (&corners)[4], float rounding, Colour colour);

}  // namespace vyxhost::performer
