// The performer's shape filler: anti-aliased edges of the promised softness,
// areas that match each shape's geometry, clipping at the picture's border,
// and premultiplied compositing of overlapping shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>

#include "tests/vyxhost/support/Pictures.h"
#include "vyxhost/performer/Rasteriser.h"

namespace {

using vyxhost::Image;
using vyxhost::performer::Colour;
using vyxhost::performer::fillCapsule;
using vyxhost::performer::fillDisc;
using vyxhost::performer::fillRoundedQuad;
using vyxhost::performer::Vec2;
using vyxhosttest::alphaAt;
using vyxhosttest::kPi;

const Colour kColour = {1.0f, 0.5f, 0.25f};

Image blank(int w, int h) {
  Image image;
  image.resize(w, h);
  return image;
}

// Covered area in pixels, each pixel weighted by its alpha.
double coveredArea(const Image& image) {
  double area = 0;
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) area += image.rgba[i] / 255.0;
  return area;
}

// Distance from `p` to the convex hull of two discs, found independently of
// the filler: the hull is the union of the discs swept linearly from one end
// to the other, so sample that sweep finely.
double sweptDiscDistance(Vec2 p, Vec2 a, Vec2 b, double ra, double rb) {
  double nearest = INFINITY;
  for (int i = 0; i <= 256; ++i) {
    const double t = i / 256.0;
    const double cx = a.x + (b.x - a.x) * t, cy = a.y + (b.y - a.y) * t;
    nearest = std::min(nearest, std::hypot(p.x - cx, p.y - cy) - (ra + (rb - ra) * t));
  }
  return nearest;
}

TEST(PerformerRasteriserTest, DiscIsOpaqueInsideClearOutsideWithAOneToTwoPixelRamp) {
  Image image = blank(48, 48);
  const Vec2 centre = {24.3f, 23.6f};
  const float radius = 15.0f;
  fillDisc(image, centre, radius, kColour);
  const std::uint8_t* middle = image.pixel(24, 23);
  EXPECT_EQ(middle[0], 255);
  EXPECT_EQ(middle[1], 128);
  EXPECT_EQ(middle[2], 64);
  EXPECT_EQ(middle[3], 255);
  int partial = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const double d = std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y) - radius;
      const int a = alphaAt(image, x, y);
      if (d <= -1.0) {
        EXPECT_EQ(a, 255) << x << "," << y;
      } else if (d >= 1.0) {
        EXPECT_EQ(a, 0) << x << "," << y;
      }
      if (a > 0 && a < 255) {
        ++partial;
        EXPECT_LT(std::fabs(d), 1.0) << "partial pixel away from the edge at " << x << "," << y;
      }
    }
  }
  // Every pixel the outline crosses is soft: about one per unit of perimeter.
  EXPECT_GT(partial, 2.0 * kPi * radius * 0.9);
  EXPECT_NEAR(coveredArea(image), kPi * radius * radius, 0.01 * kPi * radius * radius);
}

TEST(PerformerRasteriserTest, AlphaFallsMonotonicallyAcrossTheEdge) {
  // Sample a wide disc's edge at sub-pixel offsets: alpha never rises going
  // out, and the ramp is between one and two pixels wide.
  for (float offset : {0.0f, 0.25f, 0.5f, 0.75f}) {
    Image image = blank(64, 3);
    fillDisc(image, {-1000.0f + offset, 1.5f}, 1032.0f, kColour);
    int previous = 255, rampPixels = 0;
    for (int x = 0; x < 64; ++x) {
      const int a = alphaAt(image, x, 1);
      EXPECT_LE(a, previous) << "offset " << offset << " x " << x;
      previous = a;
      rampPixels += a > 0 && a < 255;
    }
    EXPECT_GE(rampPixels, 1) << "offset " << offset;
    EXPECT_LE(rampPixels, 2) << "offset " << offset;
  }
}

struct CapsuleCase {
  const char* name;
  Vec2 a, b;
  float ra, rb;
};

void PrintTo(const CapsuleCase& c, std::ostream* os) { *os << c.name; }

class PerformerCapsuleTest : public testing::TestWithParam<CapsuleCase> {};

TEST_P(PerformerCapsuleTest, MatchesTheHullOfItsEndDiscs) {
  const CapsuleCase& c = GetParam();
  Image image = blank(64, 64);
  fillCapsule(image, c.a, c.b, c.ra, c.rb, kColour);
  double expectedArea = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const double d = sweptDiscDistance({x + 0.5f, y + 0.5f}, c.a, c.b, c.ra, c.rb);
      const int a = alphaAt(image, x, y);
      if (d <= -1.0) {
        EXPECT_EQ(a, 255) << x << "," << y;
      } else if (d >= 1.0) {
        EXPECT_EQ(a, 0) << x << "," << y;
      }
      // Reference coverage from 4x4 samples in the pixel.
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          expectedArea += sweptDiscDistance({x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4}, c.a, c.b, c.ra, c.rb) <= 0.0
                              ? 1.0 / 16
                              : 0.0;
    }
  }
  EXPECT_NEAR(coveredArea(image), expectedArea, 0.02 * expectedArea);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PerformerCapsuleTest,
                         testing::Values(CapsuleCase{"Even", {12, 14}, {50, 40}, 7, 7},
                                         CapsuleCase{"TaperedDown", {10, 32}, {54, 30}, 12, 4},
                                         CapsuleCase{"TaperedUp", {32, 8}, {30, 56}, 3, 10},
                                         CapsuleCase{"Vertical", {32, 10}, {32, 54}, 6, 5},
                                         CapsuleCase{"ShorterThanItsTaper", {30, 30}, {34, 32}, 14, 3},
                                         CapsuleCase{"PointLikeEnd", {16, 16}, {48, 48}, 9, 0}),
                         [](const testing::TestParamInfo<CapsuleCase>& info) { return info.param.name; });

TEST(PerformerRasteriserTest, CapsuleWhoseEndDiscHoldsTheOtherIsThatDisc) {
  Image capsule = blank(40, 40), disc = blank(40, 40);
  fillCapsule(capsule, {20, 20}, {23, 21}, 12, 5, kColour);
  fillDisc(disc, {20, 20}, 12, kColour);
  EXPECT_EQ(capsule.rgba, disc.rgba);
  Image reversed = blank(40, 40);
  fillCapsule(reversed, {23, 21}, {20, 20}, 5, 12, kColour);
  EXPECT_EQ(reversed.rgba, disc.rgba);
}

TEST(PerformerRasteriserTest, RoundedQuadHasTheAreaOfAGrownPolygonInEitherWinding) {
  // A convex polygon grown by r covers its area, plus perimeter * r, plus a
  // full disc of radius r spread over its corners.
  const Vec2 clockwise[4] = {{14, 10}, {50, 12}, {46, 52}, {18, 48}};
  const Vec2 counter[4] = {{14, 10}, {18, 48}, {46, 52}, {50, 12}};
  const float rounding = 4.0f;
  double area = 0, perimeter = 0;
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = clockwise[i], q = clockwise[(i + 1) % 4];
    area += 0.5 * (p.x * q.y - q.x * p.y);
    perimeter += std::hypot(q.x - p.x, q.y - p.y);
  }
  const double expected = std::fabs(area) + perimeter * rounding + kPi * rounding * rounding;
  Image a = blank(64, 64), b = blank(64, 64);
  fillRoundedQuad(a, clockwise, rounding, kColour);
  fillRoundedQuad(b, counter, rounding, kColour);
  EXPECT_NEAR(coveredArea(a), expected, 0.01 * expected);
  EXPECT_EQ(a.rgba, b.rgba);
  EXPECT_EQ(alphaAt(a, 32, 30), 255);
  // Beyond the rounded corner, though within the grown bounding box.
  EXPECT_EQ(alphaAt(a, 10, 6), 0);
}

TEST(PerformerRasteriserTest, ShapesCrossingOrOutsideTheBorderAreClipped) {
  Image image = blank(8, 6);
  fillDisc(image, {-3, -3}, 6, kColour);                       // covers the top-left corner
  fillCapsule(image, {-20, 5}, {30, 5}, 1.5f, 1.5f, kColour);  // across the bottom row
  EXPECT_EQ(image.rgba.size(), 8u * 6 * 4);
  EXPECT_EQ(alphaAt(image, 0, 0), 255);
  EXPECT_EQ(alphaAt(image, 7, 5), 255);
  EXPECT_EQ(alphaAt(image, 7, 0), 0);

  Image untouched = blank(8, 6);
  const Image before = untouched;
  fillDisc(untouched, {-50, 3}, 10, kColour);
  fillCapsule(untouched, {100, -100}, {200, -50}, 20, 20, kColour);
  const Vec2 farQuad[4] = {{20, 20}, {30, 20}, {30, 30}, {20, 30}};
  fillRoundedQuad(untouched, farQuad, 2, kColour);
  EXPECT_EQ(untouched.rgba, before.rgba);

  Image empty;
  fillDisc(empty, {0, 0}, 5, kColour);
  EXPECT_TRUE(empty.rgba.empty());
}

TEST(PerformerRasteriserTest, NonFiniteOrEmptyShapesDrawNothing) {
  Image image = blank(16, 16);
  const Image before = image;
  const float nan = NAN, inf = INFINITY;
  fillDisc(image, {nan, 8}, 5, kColour);
  fillDisc(image, {8, 8}, inf, kColour);
  fillDisc(image, {8, 8}, 0, kColour);
  fillDisc(image, {8, 8}, -3, kColour);
  fillCapsule(image, {8, 8}, {inf, 8}, 3, 3, kColour);
  fillCapsule(image, {8, 8}, {12, 8}, nan, 3, kColour);
  const Vec2 quad[4] = {{2, 2}, {nan, 2}, {12, 12}, {2, 12}};
  fillRoundedQuad(image, quad, 1, kColour);
  EXPECT_EQ(image.rgba, before.rgba);
}

TEST(PerformerRasteriserTest, OverlappingSoftEdgesStayPremultipliedAndBuildUpCoverage) {
  // Many shapes of many colours with their soft edges piled on one another.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> position(-4.0f, 36.0f), size(0.3f, 6.0f), channel(0, 1);
  Image image = blank(32, 32);
  for (int i = 0; i < 200; ++i) {
    const Colour colour = {channel(random), channel(random), channel(random)};
    switch (i % 3) {
      case 0: fillDisc(image, {position(random), position(random)}, size(random), colour); break;
      case 1:
        fillCapsule(image, {position(random), position(random)}, {position(random), position(random)}, size(random),
                    size(random), colour);
        break;
      default: {
        const float x = position(random), y = position(random), s = size(random) * 2;
        const Vec2 quad[4] = {{x, y}, {x + s, y + 1}, {x + s, y + s}, {x - 1, y + s}};
        fillRoundedQuad(image, quad, size(random) / 3, colour);
      }
    }
  }
  int opaque = 0;
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    const std::uint8_t* p = &image.rgba[i];
    EXPECT_LE(p[0], p[3]);
    EXPECT_LE(p[1], p[3]);
    EXPECT_LE(p[2], p[3]);
    opaque += p[3] == 255;
  }
  EXPECT_GT(opaque, 32 * 32 / 2);

  // Two half-covering edges over one pixel add up as "over" does.
  Image pixel = blank(1, 1);
  const Vec2 leftHalf[4] = {{-10, -10}, {0.5f, -10}, {0.5f, 10}, {-10, 10}};
  fillRoundedQuad(pixel, leftHalf, 0, {1, 1, 1});
  EXPECT_NEAR(alphaAt(pixel, 0, 0), 128, 1);
  fillRoundedQuad(pixel, leftHalf, 0, {0, 0, 0});
  EXPECT_NEAR(alphaAt(pixel, 0, 0), 0.75 * 255, 1);
  EXPECT_NEAR(pixel.pixel(0, 0)[0], 64, 1);  // the white half, now behind the black one
}

}  // namespace
