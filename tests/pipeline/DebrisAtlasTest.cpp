// The debris atlas on real GL: a piece born this frame gets a tile cut from
// the effect's picture around its birth point; every other tile keeps what
// the atlas held, frame after frame.
#include <cmath>
#include <vector>

#include "tests/pipeline/DebrisFixture.h"

namespace debristest {
namespace {

constexpr float kAspect = 2.0f;  // the fixture's 64 x 32 picture
// Two 8-bit roundings (picture and atlas) and the filter's weights.
constexpr float kEightBitTolerance = 2.5f / 255.0f;

// A picture whose colour tells where it was read: red and green are linear in
// x and y, so a bilinear read gives the colour of the read point itself.
struct PositionCode {
  float redAtLeft, redAtRight, greenAtBottom, greenAtTop, blue;

  Texel at(float x, float y) const {
    return {redAtLeft + (redAtRight - redAtLeft) * x, greenAtBottom + (greenAtTop - greenAtBottom) * y, blue, 1.0f};
  }
  Picture picture(int width, int height) const {
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) p.set(x, y, at((x + 0.5f) / width, (y + 0.5f) / height));
    return p;
  }
};

constexpr int kTile = pipeline::kDebrisTileSize;
constexpr int kColumns = pipeline::kDebrisAtlasColumns;

Texel tileTexel(const Picture& atlas, int piece, int tx, int ty) {
  return atlas.at((piece % kColumns) * kTile + tx, (piece / kColumns) * kTile + ty);
}

bool sameTexel(const Texel& a, const Texel& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class DebrisAtlasTest : public DebrisFixture {
 protected:
  void SetUp() override {
    DebrisFixture::SetUp();
    if (HasFatalFailure()) return;
    // Every point of the picture may shed: soft edge everywhere, fast body.
    in.maskField = upload(Picture(4, 4, {1.0f, 0.5f, 0.5f, 0.0f}));
    in.motionField = in.maskField;
    in.physField = upload(Picture(4, 4, {0.5f, 0.0f, 0.0f, 0.0f}));
    in.row = 0;
  }

  // Fills the newest atlas, the one the next frame carries over, with one colour.
  void fillAtlas(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    const ffglex::RenderTarget& atlas = debris.newestAtlas();
    std::vector<unsigned char> bytes;
    for (int i = 0; i < atlas.getWidth() * atlas.getHeight(); ++i) bytes.insert(bytes.end(), {r, g, b, a});
    ffglex::Scoped2DTextureBinding binding(atlas.texture());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.getWidth(), atlas.getHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                    bytes.data());
  }

  // One debris frame over `code`'s picture; the state and the atlas it leaves.
  void frame(const PositionCode& code, float amount) {
    setEffectPicture(code.picture(kPictureWidth, kPictureHeight));
    in.amount = amount;
    debris.simulate(quad, in);
    debris.buildAtlas(quad);
    pieces = readPieces();
    atlas = read(debris.newestAtlas());
  }

  // The tile of a piece born this frame: a square of the picture twice the
  // piece's size on a side (in true proportions) around its birth point.
  void expectBirthTile(int piece, const PositionCode& code) const {
    const Piece& p = pieces[piece];
    for (int ty = 0; ty < kTile; ++ty) {
      for (int tx = 0; tx < kTile; ++tx) {
        const float lx = (tx + 0.5f) / kTile * 2.0f - 1.0f;
        const float ly = (ty + 0.5f) / kTile * 2.0f - 1.0f;
        // Clamp to edge: beyond the outer texel centres the picture stays flat.
        const float x =
            std::fmin(std::fmax(p.s0.r + lx * p.s2.r / kAspect, 0.5f / kPictureWidth), 1.0f - 0.5f / kPictureWidth);
        const float y = std::fmin(std::fmax(p.s0.g + ly * p.s2.r, 0.5f / kPictureHeight), 1.0f - 0.5f / kPictureHeight);
        const Texel expected = code.at(x, y);
        const Texel got = tileTexel(atlas, piece, tx, ty);
        ASSERT_NEAR(got.r, expected.r, kEightBitTolerance) << "piece " << piece << " at " << tx << "," << ty;
        ASSERT_NEAR(got.g, expected.g, kEightBitTolerance) << "piece " << piece << " at " << tx << "," << ty;
        ASSERT_NEAR(got.b, expected.b, kEightBitTolerance) << "piece " << piece << " at " << tx << "," << ty;
        ASSERT_EQ(got.a, 1.0f) << "piece " << piece << " at " << tx << "," << ty;
      }
    }
  }

  // The tile is exactly what `before` held there.
  void expectKeptTile(int piece, const Picture& before) const {
    for (int ty = 0; ty < kTile; ++ty)
      for (int tx = 0; tx < kTile; ++tx)
        ASSERT_TRUE(sameTexel(tileTexel(atlas, piece, tx, ty), tileTexel(before, piece, tx, ty)))
            << "piece " << piece << " at " << tx << "," << ty;
  }

  pipeline::DebrisSystem::Inputs in;
  std::vector<Piece> pieces;
  Picture atlas{0, 0};
};

TEST_F(DebrisAtlasTest, NewbornTileShowsThePictureAroundItsBirthPointAndKeepsIt) {
  const PositionCode first{0.0f, 1.0f, 0.0f, 1.0f, 0.25f};
  const PositionCode second{1.0f, 0.0f, 0.25f, 0.75f, 0.75f};
  const PositionCode third{0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

  // Frame 1: the old atlas is one colour; about 60 % of the slots are born.
  fillAtlas(51, 102, 153, 204);
  const Picture marker = read(debris.newestAtlas());
  frame(first, 1.0f);
  std::vector<bool> born(pipeline::kDebrisPieces);
  int births = 0;
  for (int i = 0; i < pipeline::kDebrisPieces; ++i) {
    born[i] = pieces[i].s2.b == 1.0f;
    births += born[i];
    if (born[i]) {
      expectBirthTile(i, first);
    } else {
      expectKeptTile(i, marker);
    }
  }
  ASSERT_GT(births, 10);
  ASSERT_LT(births, pipeline::kDebrisPieces - 10);

  // Frame 2: a new picture. Only slots born now take it; the tiles of frame
  // 1's newborns, now a frame old, stay as they were.
  Picture before = atlas;
  frame(second, 1.0f);
  int secondBirths = 0;
  for (int i = 0; i < pipeline::kDebrisPieces; ++i) {
    if (pieces[i].s2.b == 1.0f) {
      ++secondBirths;
      EXPECT_FALSE(born[i]) << "piece " << i << " was born twice while alive";
      expectBirthTile(i, second);
    } else {
      expectKeptTile(i, before);
    }
  }
  EXPECT_GT(secondBirths, 0);

  // No births for a while: every tile is carried exactly, however often.
  before = atlas;
  for (int n = 0; n < 5; ++n) {
    frame(third, 0.0f);
    for (int i = 0; i < pipeline::kDebrisPieces; ++i) expectKeptTile(i, before);
  }
}

}  // namespace
}  // namespace debristest
