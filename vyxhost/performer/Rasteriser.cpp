/*
 * Paints discs, tapered capsules and rounded quadrilaterals into a premultiplied RGBA picture.
 * Each public function rejects non-finite geometry, clips a bounding box to the picture and hands
 * fillShape a function giving the signed distance from a pixel centre to the outline. fillShape
 * turns that distance into coverage and blends, so a new shape needs only a box and a distance.
 * The picture's contents are the only state carried from one call to the next.
 */
#include "vyxhost/performer/Rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vyxhost::performer {
namespace {

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
float length(Vec2 v) { return std::sqrt(dot(v, v)); }

bool finite(float v) { return std::isfinite(v); }

// Pixels [x0, x1) x [y0, y1) that a shape's bounds plus its soft edge touch,
// clipped to the picture.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A shape wholly outside the picture gets a start at or past its end, which makes the fill loops
// run zero times.
PixelBox boxAround(const Image& image, float minX, float minY, float maxX, float maxY) {
  const float margin = kEdgeSoftness + 1.0f;
  PixelBox box;
  box.x0 = static_cast<int>(std::max(0.0f, std::floor(minX - margin)));
  box.y0 = static_cast<int>(std::max(0.0f, std::floor(minY - margin)));
  box.x1 = static_cast<int>(std::min(static_cast<float>(image.width), std::ceil(maxX + margin)));
  box.y1 = static_cast<int>(std::min(static_cast<float>(image.height), std::ceil(maxY + margin)));
  return box;
}

std::uint8_t toByte(float channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Composites an opaque colour over the picture with the coverage the signed
// distance (negative inside, in pixels) gives at each pixel centre.
template <class SignedDistance>
void fillShape(Image& image, const PixelBox& box, Colour colour, SignedDistance distance) {
  const std::uint8_t rgb[3] = {toByte(colour.r), toByte(colour.g), toByte(colour.b)};
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      const float d = distance(Vec2{x + 0.5f, y + 0.5f});
      // Half covered on the outline itself; with a softness of 1.25 the ramp runs from opaque at d
      // = -0.625 to clear at d = 0.625.
      const float coverage = 0.5f - d / kEdgeSoftness;
      // Written as a negation so that a NaN coverage is skipped too.
      if (!(coverage > 0.0f)) continue;
      const int c = coverage >= 1.0f ? 255 : static_cast<int>(std::lround(coverage * 255.0f));
      if (c == 0) continue;
      std::uint8_t* p = image.pixel(x, y);
      if (c == 255) {
        p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
        continue;
      }
      // Premultiplied "over" with rounding; since rgb <= 255 and the old
      // colour <= the old alpha, every result keeps rgb <= alpha.
      const int keep = 255 - c;
      for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>((rgb[i] * c + p[i] * keep + 127) / 255);
      p[3] = static_cast<std::uint8_t>((255 * c + p[3] * keep + 127) / 255);
    }
  }
}

}  // namespace

void fillDisc(Image& image, Vec2 centre, float radius, Colour colour) {
  if (!finite(centre.x) || !finite(centre.y) || !finite(radius) || radius <= 0.0f) return;
  const PixelBox box = boxAround(image, centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
  fillShape(image, box, colour, [&](Vec2 p) { return length(p - centre) - radius; });
}

void fillCapsule(Image& image, Vec2 a, Vec2 b, float radiusA, float radiusB, Colour colour) {
  if (!finite(a.x) || !finite(a.y) || !finite(b.x) || !finite(b.y) || !finite(radiusA) || !finite(radiusB)) return;
  radiusA = std::max(radiusA, 0.0f);
  radiusB = std::max(radiusB, 0.0f);
  const float len = length(b - a);
  const float taper = radiusA - radiusB;
  // One end disc swallows the other: the hull is just that disc.
  if (std::fabs(taper) >= len) {
    if (radiusA >= radiusB)
      fillDisc(image, a, radiusA, colour);
    else
      fillDisc(image, b, radiusB, colour);
    return;
  }
  // The early return leaves len greater than the absolute taper, so len is not zero here and the
  // square root below gets no negative number.
  const Vec2 axis = {(b.x - a.x) / len, (b.y - a.y) / len};
  // In the frame (across the axis, along it) the straight sides touch both
  // end discs; their outward normal is (sideNormalAcross, sideNormalAlong).
  const float sideNormalAlong = taper / len;
  // With radii 5 and 2 and len 5, taper is 3, the normal is (0.8, 0.6) and the side is 4 long.
  const float sideNormalAcross = std::sqrt(1.0f - sideNormalAlong * sideNormalAlong);
  const float sideEnd = len * sideNormalAcross;  // where the side leaves the far disc
  const float reach = std::max(radiusA, radiusB);
  const PixelBox box = boxAround(image, std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach,
                                 std::max(a.x, b.x) + reach, std::max(a.y, b.y) + reach);
  fillShape(image, box, colour, [&](Vec2 p) {
    const Vec2 q = p - a;
    const float along = dot(q, axis);
    // The shape mirrors about its axis, so folding both halves onto one leaves a single side to
    // measure.
    const float across = std::fabs(cross(axis, q));
    // Position along the straight side, 0 where it leaves disc a. Before that the distance is to
    // disc a, past sideEnd it is to disc b, and between them it is to the side's line.
    const float onSide = -sideNormalAlong * across + sideNormalAcross * along;
    if (onSide < 0.0f) return std::sqrt(across * across + along * along) - radiusA;
    if (onSide > sideEnd) return std::sqrt(across * across + (along - len) * (along - len)) - radiusB;
    return sideNormalAcross * across + sideNormalAlong * along - radiusA;
  });
}

void fillRoundedQuad(Image& image, const Vec2 (&corners)[4], float rounding, Colour colour) {
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& c : corners) {
    if (!finite(c.x) || !finite(c.y)) return;
    minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
  }
  if (!finite(rounding)) return;
  rounding = std::max(rounding, 0.0f);
  const PixelBox box = boxAround(image, minX - rounding, minY - rounding, maxX + rounding, maxY + rounding);
  fillShape(image, box, colour, [&](Vec2 p) {
    float nearestSquared = INFINITY;
    int leftTurns = 0, rightTurns = 0;
    for (int i = 0; i < 4; ++i) {
      const Vec2 v = corners[i];
      const Vec2 edge = corners[(i + 1) % 4] - v;
      const Vec2 toP = p - v;
      const float edgeSquared = dot(edge, edge);
      // Clamping keeps the nearest point between the edge's two corners; a zero-length edge uses
      // its corner instead of dividing 0 by 0.
      const float t = edgeSquared > 0.0f ? std::clamp(dot(toP, edge) / edgeSquared, 0.0f, 1.0f) : 0.0f;
      const Vec2 offset = {toP.x - edge.x * t, toP.y - edge.y * t};
      nearestSquared = std::min(nearestSquared, dot(offset, offset));
      const float side = cross(edge, toP);
      // A point on an edge's line counts as both turns, so it can still reach four in either
      // winding.
      leftTurns += side >= 0.0f;
      rightTurns += side <= 0.0f;
    }
    const bool inside = leftTurns == 4 || rightTurns == 4;
    const float nearest = std::sqrt(nearestSquared);
    // Subtracting the rounding moves the outline outward, and corners become arcs because points
    // equally far from a corner lie on a circle. With rounding 4, a point 3 pixels outside an edge
    // gets -1 and is opaque.
    return (inside ? -nearest : nearest) - rounding;
  });
}

}  // namespace vyxhost::performer
