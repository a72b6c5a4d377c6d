// The debris piece renderer on real GL: pieces written straight into the
// newest state, composed over an effect picture and read back from a float
// target, so sums a mistake would leave above 1 or below 0 stay visible.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/pipeline/DebrisFixture.h"
#include "tests/pipeline/FieldSequence.h"

// Named, so the helpers cannot meet another test file's in one batch.
namespace debrisrendertest {

using debristest::Piece;
using testsupport::Picture;
using testsupport::Texel;

// Material rows.
constexpr int kFragment = 0;
constexpr int kGasFire = 5;
constexpr int kLight = 6;
constexpr int kSparks = 7;
constexpr int kSandDust = 8;
constexpr int kDigital = 9;
constexpr int kRowCount = 10;

constexpr float kFrameDt = 1.0f / 60.0f;
// One step of the pixel pieces' flicker.
constexpr float kFlickerStep = 1.0f / 15.0f;

// A living piece at rest at (x, y) in picture coordinates, `size` picture
// heights in radius, `dz` towards the back.
Piece restingPiece(float x, float y, float size, float dz = 0.0f, float life = 1.0f, float phase = 0.0f) {
  Piece piece;
  piece.s0 = {x, y, 0.0f, 0.0f};
  piece.s1 = {life, 0.0f, 0.0f, 0.0f};
  piece.s2 = {size, phase, 0.0f, 1.0f};
  piece.s3 = {dz, 0.0f, 0.0f, 0.0f};
  return piece;
}

float channel(const Texel& texel, int c) {
  const float values[] = {texel.r, texel.g, texel.b, texel.a};
  return values[c];
}

void setChannel(Texel& texel, int c, float value) {
  float* values[] = {&texel.r, &texel.g, &texel.b, &texel.a};
  *values[c] = value;
}

// What an RGBA8 picture target keeps of a value.
float stored8(float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; }

float largestColour(const Texel& t) { return std::max({t.r, t.g, t.b}); }

// Every texel finite, alpha within 0..1 and every colour within 0..alpha.
::testing::AssertionResult validPremultiplied(const Picture& picture) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const Texel t = picture.at(x, y);
      for (int c = 0; c < 4; ++c) {
        if (!std::isfinite(channel(t, c))) return ::testing::AssertionFailure() << "not finite at " << x << "," << y;
      }
      if (t.a < 0.0f || t.a > 1.0f || std::min({t.r, t.g, t.b}) < 0.0f || largestColour(t) > t.a) {
        return ::testing::AssertionFailure()
               << "not premultiplied at " << x << "," << y << ": " << t.r << " " << t.g << " " << t.b << " " << t.a;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Largest channel difference over the texels whose centre, in true
// proportions (x times the aspect, y), satisfies `where`.
template <typename Where>
float largestDifferenceWhere(const Picture& a, const Picture& b, Where where) {
  const float height = static_cast<float>(a.height());
  float largest = 0.0f;
  for (int py = 0; py < a.height(); ++py) {
    for (int px = 0; px < a.width(); ++px) {
      if (!where((px + 0.5f) / height, (py + 0.5f) / height)) continue;
      for (int c = 0; c < 4; ++c) {
        largest = std::max(largest, std::fabs(channel(a.at(px, py), c) - channel(b.at(px, py), c)));
      }
    }
  }
  return largest;
}

float largestDifference(const Picture& a, const Picture& b) {
  return largestDifferenceWhere(a, b, [](float, float) { return true; });
}

// Over the texels within `radius` picture heights of (x, y) in picture
// coordinates.
float largestDifferenceNear(const Picture& a, const Picture& b, float x, float y, float radius) {
  const float aspect = static_cast<float>(a.width()) / static_cast<float>(a.height());
  return largestDifferenceWhere(a, b,
                                [&](float px, float py) { return std::hypot(px - x * aspect, py - y) <= radius; });
}

class DebrisRendererTest : public debristest::DebrisFixture {
 protected:
  static constexpr float kAspect = static_cast<float>(kPictureWidth) / kPictureHeight;

  void SetUp() override {
    DebrisFixture::SetUp();
    if (HasFatalFailure()) return;
    out = &makeTarget(kPictureWidth, kPictureHeight);
  }

  // Every tile of the newest atlas one colour.
  void fillAtlas(Texel colour) { fieldsequence::clearTarget(debris.newestAtlas(), colour); }

  // The renderer's output with `pieces` in slots 0.. and every other slot dead.
  Picture drawWith(const std::vector<Piece>& pieces, int row, float lastDt = kFrameDt) {
    writePieces(pieces);
    return renderPieces(*out, row, lastDt);
  }

  // A picture split at `splitX` (picture coordinates): `left` and `right`.
  Picture splitPicture(float splitX, Texel left, Texel right) const {
    Picture picture(kPictureWidth, kPictureHeight);
    for (int y = 0; y < kPictureHeight; ++y) {
      for (int x = 0; x < kPictureWidth; ++x) picture.set(x, y, (x + 0.5f) / kPictureWidth < splitX ? left : right);
    }
    return picture;
  }

  const ffglex::RenderTarget* out = nullptr;
};

TEST_F(DebrisRendererTest, WithEveryPieceDeadThePictureComesOutClampedAndWithoutShadow) {
  // Colour above alpha, colour without alpha, and two valid values.
  const Texel kinds[] = {
      {0.8f, 0.2f, 0.5f, 0.4f}, {0.3f, 0.6f, 0.1f, 0.0f}, {0.2f, 0.6f, 0.9f, 1.0f}, {0.25f, 0.1f, 0.05f, 0.5f}};
  Picture picture(kPictureWidth, kPictureHeight);
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) picture.set(x, y, kinds[(x + 2 * y) % 4]);
  setEffectPicture(picture);
  fillAtlas({1.0f, 1.0f, 1.0f, 1.0f});

  // Dead pieces lying on the floor: a contact shadow needs a living piece.
  std::vector<Piece> onTheFloor;
  for (int i = 0; i < 8; ++i)
    onTheFloor.push_back(restingPiece(0.06f + 0.12f * i, 0.05f, 0.1f, 0.0f, i % 2 ? 0.0f : -0.5f));
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {{"never born", {}}, {"dead on the floor", onTheFloor}};
  for (const Case& c : cases) {
    for (int row = 0; row < kRowCount; ++row) {
      SCOPED_TRACE(std::string(c.name) + ", row " + std::to_string(row));
      const Picture result = drawWith(c.pieces, row);
      ASSERT_TRUE(validPremultiplied(result));
      float largestError = 0.0f;
      for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
          const Texel given = picture.at(x, y);
          const float alpha = stored8(given.a);
          const Texel expected{std::min(stored8(given.r), alpha), std::min(stored8(given.g), alpha),
                               std::min(stored8(given.b), alpha), alpha};
          for (int ch = 0; ch < 4; ++ch) {
            largestError = std::max(largestError, std::fabs(channel(result.at(x, y), ch) - channel(expected, ch)));
          }
        }
      }
      EXPECT_LT(largestError, 1e-5f);
    }
  }
}

TEST_F(DebrisRendererTest, OnlyPiecesFlyingAtTheCameraPassInFrontOfAnOpaquePicture) {
  // Opaque body on the left half, nothing on the right.
  setEffectPicture(splitPicture(0.5f, {0.2f, 0.4f, 0.6f, 1.0f}, {}));
  fillAtlas({0.9f, 0.1f, 0.1f, 1.0f});
  const Picture empty = drawWith({}, kFragment);

  constexpr float kSize = 0.1f;
  struct Case {
    const char* name;
    float x;
    float dz;
    bool shows;
  };
  const Case cases[] = {
      {"at the camera, over the body", 0.25f, -0.3f, true},
      {"just short of the front, over the body", 0.25f, -0.04f, false},
      {"in the body's plane, over the body", 0.25f, 0.0f, false},
      {"far behind, over the body", 0.25f, 1.0f, false},
      {"in the body's plane, beside the body", 0.75f, 0.0f, true},
      {"at the camera, beside the body", 0.75f, -0.3f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture result = drawWith({restingPiece(c.x, 0.5f, kSize, c.dz)}, kFragment);
    ASSERT_TRUE(validPremultiplied(result));
    if (c.shows) {
      EXPECT_GT(largestDifferenceNear(result, empty, c.x, 0.5f, 1.5f * kSize), 0.2f);
    } else {
      EXPECT_EQ(largestDifference(result, empty), 0.0f);
    }
  }
}

TEST_F(DebrisRendererTest, LightAndSparksOnlyAddLight) {
  // Opaque, half covered and empty thirds; channels kept at or below 0.5 so a
  // spark's warm white brightens all three of them.
  Picture picture(kPictureWidth, kPictureHeight);
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      const int third = x * 3 / kPictureWidth;
      const Texel kinds[] = {{0.3f, 0.5f, 0.2f, 1.0f}, {0.2f, 0.1f, 0.15f, 0.5f}, {}};
      picture.set(x, y, kinds[third]);
    }
  }
  setEffectPicture(picture);
  // A dark grey atlas: a piece composed normally would cover more than its
  // brightest channel.
  fillAtlas({0.3f, 0.3f, 0.3f, 1.0f});

  std::vector<Piece> pieces;
  for (float x : {1.0f / 6.0f, 0.5f, 5.0f / 6.0f}) {
    Piece front = restingPiece(x, 0.72f, 0.05f, -0.3f, 1.0f, 0.4f * pieces.size());
    front.s0.b = 0.15f;
    front.s0.a = -0.1f;
    pieces.push_back(front);
    pieces.push_back(restingPiece(x, 0.3f, 0.05f, 0.0f, 0.9f, 0.4f * pieces.size()));
  }
  const int firstEmptyColumn = (2 * kPictureWidth + 2) / 3;
  for (int row : {kLight, kSparks}) {
    SCOPED_TRACE("row " + std::to_string(row));
    const Picture empty = drawWith({}, row);
    const Picture result = drawWith(pieces, row);
    ASSERT_TRUE(validPremultiplied(result));
    EXPECT_GT(largestDifference(result, empty), 0.1f);
    float deepestDarkening = 0.0f;
    float largestAlphaGap = 0.0f;
    float brightest = 0.0f;
    for (int y = 0; y < kPictureHeight; ++y) {
      for (int x = 0; x < kPictureWidth; ++x) {
        for (int c = 0; c < 4; ++c) {
          deepestDarkening = std::max(deepestDarkening, channel(empty.at(x, y), c) - channel(result.at(x, y), c));
        }
        if (x >= firstEmptyColumn) {
          const Texel t = result.at(x, y);
          largestAlphaGap = std::max(largestAlphaGap, std::fabs(t.a - largestColour(t)));
          brightest = std::max(brightest, t.a);
        }
      }
    }
    EXPECT_LT(deepestDarkening, 1e-5f);
    EXPECT_LT(largestAlphaGap, 1e-5f);
    EXPECT_GT(brightest, 0.2f);  // the glow does show over the empty third
  }
}

TEST_F(DebrisRendererTest, GasFireSendsHalfOfItsColourToTheGlow) {
  // A grey puff of colour k behind an empty picture. Of its coverage m a share
  // s goes to the glow as grey k m s with that same alpha; the rest, u =
  // (1 - s) m, is composed normally. Alpha A and colour R of the output give
  // u = (A - R) / (1 - k) and the glow G = (A - u) / (1 - u), so s can be
  // read back at every texel whatever m is there.
  setEffectPicture(Picture(kPictureWidth, kPictureHeight));
  fillAtlas({1.0f, 1.0f, 1.0f, 1.0f});
  const float k = 0.72f;  // white, times the variety of phase 0
  const Picture result = drawWith({restingPiece(0.5f, 0.5f, 0.1f)}, kGasFire);
  ASSERT_TRUE(validPremultiplied(result));
  int measured = 0;
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      const Texel t = result.at(x, y);
      if (t.a < 0.1f) continue;
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      EXPECT_NEAR(t.r, t.g, 1e-5f);
      EXPECT_NEAR(t.r, t.b, 1e-5f);
      const float u = (t.a - t.r) / (1.0f - k);
      const float glow = (t.a - u) / (1.0f - u);
      EXPECT_NEAR((glow / k) / (u + glow / k), 0.5f, 0.01f);
      ++measured;
    }
  }
  EXPECT_GT(measured, 4);
}

TEST_F(DebrisRendererTest, DigitalPiecesSitOnAGridAsFineAsTheirSize) {
  // Cells of 0.1 picture heights; the cell [0.6, 0.7) x [0.5, 0.6) in true
  // proportions has its centre at (0.65, 0.55).
  setEffectPicture(Picture(kPictureWidth, kPictureHeight));
  fillAtlas({1.0f, 1.0f, 1.0f, 1.0f});
  constexpr float kSize = 0.1f;
  const Picture empty = drawWith({}, kDigital);

  // A moment at which piece 0 is not flickered out.
  bool found = false;
  for (int step = 0; step < 40 && !found; ++step) {
    debris.setTimeForTest((step + 0.5f) * kFlickerStep);
    found = largestDifference(drawWith({restingPiece(0.305f, 0.51f, kSize)}, kDigital), empty) > 0.5f;
  }
  ASSERT_TRUE(found);

  struct Case {
    const char* name;
    float centreX;  // true proportions
    float centreY;
    float cellX;  // the centre of its cell
    float cellY;
  };
  const Case cases[] = {
      {"lower left of the cell", 0.61f, 0.51f, 0.65f, 0.55f}, {"upper right of the cell", 0.69f, 0.59f, 0.65f, 0.55f},
      {"upper left of the cell", 0.62f, 0.58f, 0.65f, 0.55f}, {"the cell to the right", 0.71f, 0.51f, 0.75f, 0.55f},
      {"the cell above", 0.61f, 0.61f, 0.65f, 0.65f},
  };
  const Picture reference = drawWith({restingPiece(cases[0].centreX / kAspect, cases[0].centreY, kSize)}, kDigital);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture result = drawWith({restingPiece(c.centreX / kAspect, c.centreY, kSize)}, kDigital);
    ASSERT_TRUE(validPremultiplied(result));
    // Where it covers, it covers fully: the centre of those texels is the
    // centre of the cell, to within half a texel.
    float sumX = 0.0f, sumY = 0.0f;
    int covered = 0;
    for (int y = 0; y < kPictureHeight; ++y) {
      for (int x = 0; x < kPictureWidth; ++x) {
        if (result.at(x, y).a < 0.5f) continue;
        sumX += (x + 0.5f) / kPictureHeight;
        sumY += (y + 0.5f) / kPictureHeight;
        ++covered;
      }
    }
    ASSERT_GT(covered, 0);
    const float halfTexel = 0.5f / kPictureHeight;
    EXPECT_NEAR(sumX / covered, c.cellX, halfTexel);
    EXPECT_NEAR(sumY / covered, c.cellY, halfTexel);
    // Anywhere within one cell the piece draws the same picture.
    if (c.cellX == cases[0].cellX && c.cellY == cases[0].cellY) {
      EXPECT_EQ(largestDifference(result, reference), 0.0f);
    }
  }
}

TEST_F(DebrisRendererTest, DigitalPiecesFlickerOutInAboutOneStepInSix) {
  setEffectPicture(Picture(kPictureWidth, kPictureHeight));
  fillAtlas({1.0f, 1.0f, 1.0f, 1.0f});
  constexpr float kSize = 0.03f;
  // Sixteen pieces on a 4 x 4 grid, far enough apart to be told apart and
  // enough of them for the share to settle.
  std::vector<Piece> pieces;
  for (float y : {0.3f, 0.45f, 0.6f, 0.75f}) {
    for (float x : {0.125f, 0.375f, 0.625f, 0.875f}) pieces.push_back(restingPiece(x, y, kSize));
  }
  const Picture empty = drawWith({}, kDigital);
  constexpr int kSteps = 80;
  int hidden = 0;
  for (int step = 0; step < kSteps; ++step) {
    // Early and late within the step: the flicker changes only between steps.
    debris.setTimeForTest((step + 0.1f) * kFlickerStep);
    const Picture early = drawWith(pieces, kDigital);
    debris.setTimeForTest((step + 0.9f) * kFlickerStep);
    const Picture late = drawWith(pieces, kDigital);
    ASSERT_TRUE(validPremultiplied(early));
    EXPECT_EQ(largestDifference(early, late), 0.0f) << "step " << step;
    for (const Piece& piece : pieces) {
      const bool shows = largestDifferenceNear(early, empty, piece.s0.r, piece.s0.g, 2.0f * kSize) > 0.5f;
      if (!shows) {
        ++hidden;
        // Gone means gone: nothing of it is left around its place.
        EXPECT_EQ(largestDifferenceNear(early, empty, piece.s0.r, piece.s0.g, 3.0f * kSize), 0.0f);
      }
    }
  }
  const float share = static_cast<float>(hidden) / (kSteps * static_cast<float>(pieces.size()));
  EXPECT_GT(share, 0.13f);
  EXPECT_LT(share, 0.23f);
}

TEST_F(DebrisRendererTest, ALivingPieceNearTheFloorCastsAContactShadow) {
  setEffectPicture(Picture(kPictureWidth, kPictureHeight));
  fillAtlas({0.8f, 0.8f, 0.8f, 1.0f});
  struct Case {
    const char* name;
    float y;
    float life;
    bool shadow;
  };
  const Case cases[] = {
      {"living, just above the floor", 0.09f, 1.0f, true},
      {"dead, just above the floor", 0.09f, 0.0f, false},
      {"living, high above the floor", 0.5f, 1.0f, false},
  };
  constexpr float kX = 0.5f;
  const int column = static_cast<int>(kX * kPictureWidth);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture result = drawWith({restingPiece(kX, c.y, 0.06f, 0.0f, c.life)}, kSandDust);
    ASSERT_TRUE(validPremultiplied(result));
    // The bottom row lies below the piece itself.
    float darkest = 0.0f;
    for (int x = 0; x < kPictureWidth; ++x) {
      const Texel t = result.at(x, 0);
      EXPECT_EQ(largestColour(t), 0.0f) << "x " << x;
      darkest = std::max(darkest, t.a);
    }
    if (c.shadow) {
      EXPECT_GT(result.at(column, 0).a, 0.05f);
      EXPECT_EQ(darkest, result.at(column, 0).a);  // deepest right under the piece
    } else {
      EXPECT_EQ(darkest, 0.0f);
    }
  }
}

// A scene for the broken pieces: a valid piece in slot 0 over a picture with
// content, and the piece under test in slot 1, in front and low enough to
// reach the floor's shadow band, so that anything it drew would show.
class BrokenPieceScene {
 public:
  static Picture picture(int width, int height) {
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) p.set(x, y, x < width / 2 ? Texel{0.2f, 0.3f, 0.4f, 1.0f} : Texel{});
    return p;
  }
  static Piece valid() { return restingPiece(0.3f, 0.5f, 0.08f, -0.2f, 0.8f, 1.3f); }
  static Piece testPiece() {
    Piece piece = restingPiece(0.6f, 0.12f, 0.08f, -0.2f, 0.9f, 2.1f);
    piece.s0.b = 0.2f;
    piece.s1.b = 0.5f;
    piece.s3.b = 0.4f;
    return piece;
  }
};

TEST_F(DebrisRendererTest, APieceWithANonFiniteValueIsSkipped) {
  setEffectPicture(BrokenPieceScene::picture(kPictureWidth, kPictureHeight));
  fillAtlas({0.6f, 0.7f, 0.8f, 1.0f});
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {std::numeric_limits<float>::quiet_NaN(), inf, -inf};
  std::vector<Picture> without;
  for (int row = 0; row < kRowCount; ++row) {
    without.push_back(drawWith({BrokenPieceScene::valid()}, row));
    ASSERT_TRUE(validPremultiplied(without.back()));
    // The test piece itself does draw, so skipping it is what keeps the picture.
    ASSERT_GT(
        largestDifference(drawWith({BrokenPieceScene::valid(), BrokenPieceScene::testPiece()}, row), without.back()),
        0.01f)
        << "row " << row;
  }
  // Every value in every channel of every stage, the rows taken in turn.
  int caseIndex = 0;
  for (int stage = 0; stage < pipeline::kDebrisStages; ++stage) {
    for (int c = 0; c < 4; ++c) {
      for (float value : values) {
        const int row = caseIndex++ % kRowCount;
        SCOPED_TRACE("row " + std::to_string(row) + ", stage " + std::to_string(stage) + ", channel " +
                     std::to_string(c) + ", value " + std::to_string(value));
        Piece broken = BrokenPieceScene::testPiece();
        Texel* texels[] = {&broken.s0, &broken.s1, &broken.s2, &broken.s3};
        setChannel(*texels[stage], c, value);
        const Picture result = drawWith({BrokenPieceScene::valid(), broken}, row);
        ASSERT_TRUE(validPremultiplied(result));
        EXPECT_EQ(largestDifference(result, without[row]), 0.0f);
      }
    }
  }
}

TEST_F(DebrisRendererTest, DegenerateOrOverflowingPiecesKeepTheOutputValid) {
  setEffectPicture(BrokenPieceScene::picture(kPictureWidth, kPictureHeight));
  fillAtlas({0.6f, 0.7f, 0.8f, 1.0f});
  constexpr float kHuge = 3e38f;
  // The texel centre of pixel (40, 20), exactly representable, so the
  // distance from the piece is exactly 0 there.
  const float centreX = 40.5f / kPictureWidth;
  const float centreY = 20.5f / kPictureHeight;
  struct Case {
    const char* name;
    Piece piece;
    int row;
    float lastDt;
    bool sameAsWithout;  // else only valid
  };
  std::vector<Case> cases;
  for (int row = 0; row < kRowCount; ++row) {
    cases.push_back({"size 0 on a texel centre", restingPiece(centreX, centreY, 0.0f), row, kFrameDt, true});
    cases.push_back({"size 1e-30 on a texel centre", restingPiece(centreX, centreY, 1e-30f), row, kFrameDt, true});
    cases.push_back({"negative size", restingPiece(centreX, centreY, -0.05f), row, kFrameDt, true});
    Piece fast = restingPiece(0.5f, 0.5f, 0.05f);
    fast.s0.b = kHuge;
    fast.s0.a = kHuge;  // the speed overflows: an infinite or NaN reach
    cases.push_back({"speed overflows", fast, row, kFrameDt, true});
    Piece huge = restingPiece(0.5f, 0.5f, kHuge);
    cases.push_back({"size overflows the reach", huge, row, kFrameDt, true});
    Piece far = restingPiece(kHuge, 0.5f, 0.05f);
    cases.push_back({"far out of the picture", far, row, kFrameDt, true});
    // Near the floor, a giant that far off makes infinity over infinity in its shadow.
    Piece farGiant = restingPiece(kHuge, 0.05f, kHuge, -1.0f);
    cases.push_back({"far-off giant at the floor", farGiant, row, kFrameDt, true});
    cases.push_back(
        {"more alive than at birth", restingPiece(0.5f, 0.5f, 0.05f, 0.0f, 1.0f + 1.0f / 2.2f), row, kFrameDt, false});
    Piece moving = restingPiece(0.5f, 0.5f, 0.05f);
    moving.s0.b = 0.6f;
    cases.push_back({"a negative frame interval", moving, row, -0.5f, false});
    // Angles and phases far beyond any turn: sines and cosines of them.
    Piece turned = restingPiece(0.5f, 0.5f, 0.05f, 0.0f, 0.7f, 1e30f);
    turned.s1.b = 1e30f;
    turned.s3.b = -1e30f;
    cases.push_back({"huge angle, tilt and phase", turned, row, kFrameDt, false});
  }
  std::vector<Picture> without;
  for (int row = 0; row < kRowCount; ++row) without.push_back(drawWith({BrokenPieceScene::valid()}, row));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", row " + std::to_string(c.row));
    const Picture result = drawWith({BrokenPieceScene::valid(), c.piece}, c.row, c.lastDt);
    ASSERT_TRUE(validPremultiplied(result));
    if (c.sameAsWithout) {
      ASSERT_EQ(c.lastDt, kFrameDt);
      EXPECT_EQ(largestDifference(result, without[c.row]), 0.0f);
    }
  }
}

TEST_F(DebrisRendererTest, EveryShapeDrawsValidPiecesWhereTheyAre) {
  // Body on the left half, nothing on the right.
  setEffectPicture(splitPicture(0.5f, {0.2f, 0.3f, 0.4f, 1.0f}, {}));
  fillAtlas({0.8f, 0.5f, 0.2f, 1.0f});
  // At rest in front of the body; moving, tilted past edge-on, late in its
  // life and behind, over the empty half; turned and near the floor, in front.
  Piece atRest = restingPiece(0.25f, 0.6f, 0.06f, -0.2f);
  Piece moving = restingPiece(0.75f, 0.6f, 0.06f, 0.3f, 0.4f, 2.3f);
  moving.s0.b = 0.4f;
  moving.s0.a = -0.3f;
  moving.s3.b = 2.5f;
  Piece low = restingPiece(0.5f, 0.1f, 0.05f, -0.1f, 0.8f, 5.1f);
  low.s1.b = 0.7f;
  const std::vector<Piece> pieces = {atRest, moving, low};

  // Farther than this from every piece nothing may change: it is more than
  // the widest reach (a gas puff's, grown and moving) plus the shift of
  // perspective.
  constexpr float kUntouched = 0.45f;
  const auto farFromEveryPiece = [&](float px, float py) {
    for (const Piece& piece : pieces) {
      if (std::hypot(px - piece.s0.r * kAspect, py - piece.s0.g) <= kUntouched) return false;
    }
    return true;
  };
  const Picture empty = drawWith({}, kFragment);
  for (int row = 0; row < kRowCount; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    std::vector<float> change(pieces.size(), 0.0f);
    // A few moments, so that a flickering or twinkling piece is caught showing.
    for (int step = 0; step < 4; ++step) {
      debris.setTimeForTest((step + 0.5f) * kFlickerStep);
      const Picture result = drawWith(pieces, row);
      ASSERT_TRUE(validPremultiplied(result));
      // (The contact shadow's tail may leave far less than one step of 8 bits.)
      EXPECT_LT(largestDifferenceWhere(result, empty, farFromEveryPiece), 1e-6f);
      // Perspective and flutter move a piece a little off its own position.
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        const float near = 3.0f * pieces[i].s2.r;
        change[i] = std::max(change[i], largestDifferenceNear(result, empty, pieces[i].s0.r, pieces[i].s0.g, near));
      }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) EXPECT_GT(change[i], 0.02f) << "piece " << i;
  }
}

}  // namespace debrisrendertest
