// The debris simulation on real GL: births from the figure's fields, the
// exact-drag motion, collisions with the body, the floor and the sides, and
// pieces whose state went bad. Fields are small float textures (they are
// read with 0..1 coordinates, so any size serves).
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/pipeline/DebrisFixture.h"

namespace debristest {
namespace {

using pipeline::DebrisMaterial;
using pipeline::debrisMaterials;
using Inputs = pipeline::DebrisSystem::Inputs;

enum Row { kFragment, kSolid, kLeafPaper, kWater, kViscous, kGasFire, kLight, kSparks, kSandDust, kDigital };

constexpr float kDt60 = 1.0f / 60.0f;
constexpr float kAspect = 2.0f;  // the fixture's 64 x 32 picture
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = 3.14159265f;

float sizeMid(const DebrisMaterial& m) { return (m.mSizeMin + m.mSizeMax) / 2.0f; }

// A living piece with no rotation and no depth.
Piece livePiece(float x, float y, float vx, float vy, float gravity, float size, float life = 1.0f,
                float lifeScale = 1.4f) {
  return {{x, y, vx, vy}, {life, gravity, 0.0f, 0.0f}, {size, 10.0f, 0.0f, lifeScale}, {}};
}

bool finite(const Texel& t) {
  return std::isfinite(t.r) && std::isfinite(t.g) && std::isfinite(t.b) && std::isfinite(t.a);
}
bool finite(const Piece& p) { return finite(p.s0) && finite(p.s1) && finite(p.s2) && finite(p.s3); }

bool spawned(const Piece& p) { return p.s2.b == 1.0f; }

// Where a piece in free flight is after `t` seconds: linear drag towards its
// terminal fall velocity, solved in closed form (no body, floor or sides).
struct Flight {
  double x, y, vx, vy;
};
Flight freeFlight(const DebrisMaterial& m, const Piece& p, double t) {
  const double tau = m.mTau * std::clamp(p.s2.r / std::max(sizeMid(m), 1e-4f), 0.35f, 2.8f);
  const double k = std::exp(-t / tau);
  const double fall = -p.s1.g * tau;
  return {p.s0.r + p.s0.b * tau * (1.0 - k), p.s0.g + fall * t + (p.s0.a - fall) * tau * (1.0 - k), p.s0.b * k,
          fall + (p.s0.a - fall) * k};
}

class DebrisSimulationTest : public DebrisFixture {
 protected:
  void SetUp() override {
    DebrisFixture::SetUp();
    if (HasFatalFailure()) return;
    // Opaque everywhere, so the picture never rejects a birth point.
    setEffectPicture(Picture(kPictureWidth, kPictureHeight, {1.0f, 1.0f, 1.0f, 1.0f}));
  }

  GLuint flatField(Texel value) { return upload(Picture(4, 4, value)); }

  // The whole picture is soft edge (large blur 0.5, no slope): every point
  // may shed.
  GLuint softEdgeEverywhere() { return flatField({1.0f, 0.5f, 0.5f, 0.0f}); }

  // The large blur climbs (or falls) linearly upwards through the soft-edge
  // band: every point is an edge facing down (or up).
  GLuint slopedEdgeField(bool facingDown) {
    constexpr int kHeight = 64;
    Picture field(4, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      const float v = (y + 0.5f) / kHeight;
      const float blur = facingDown ? 0.2f + 0.6f * v : 0.8f - 0.6f * v;
      for (int x = 0; x < 4; ++x) field.set(x, y, {1.0f, 0.5f, blur, 0.0f});
    }
    return upload(field);
  }

  // A round figure of radius 0.3 (in picture heights) around the picture's
  // centre: mask and small blur 1 inside, a Gaussian large blur falling off
  // outwards, so its slope points at the centre in true proportions. Fine
  // enough (square texels in true proportions) that bilinear reads keep the
  // slope radial.
  GLuint roundFigure() {
    constexpr int kHeight = 256;
    constexpr int kWidth = 512;
    Picture field(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const float dx = ((x + 0.5f) / kWidth - 0.5f) * kAspect;
        const float dy = (y + 0.5f) / kHeight - 0.5f;
        const float r2 = dx * dx + dy * dy;
        const float inside = r2 < 0.09f ? 1.0f : 0.0f;
        field.set(x, y, {inside, inside, std::exp(-r2 / (2.0f * 0.2f * 0.2f)), 0.0f});
      }
    }
    return upload(field);
  }

  Inputs inputs(GLuint mask, GLuint phys, int row, float amount = 0.0f) {
    Inputs in;
    in.maskField = mask;
    in.motionField = mask;
    in.physField = phys;
    in.row = row;
    in.amount = amount;
    return in;
  }

  // One debris frame's simulation, and the atlas pass that makes its state
  // the newest; returns that state.
  std::vector<Piece> step(const Inputs& in) {
    debris.simulate(quad, in);
    debris.buildAtlas(quad);
    return readPieces();
  }
};

// ---------------------------------------------------------------------------
// Births

enum class Figure { kMoving, kStillFacingDown, kStillFacingUp };

struct BirthCase {
  const char* name;
  int row;
  float amount;
  Figure figure;
  float rate;  // expected births per dead piece and frame
  float tolerance;
};
void PrintTo(const BirthCase& c, std::ostream* os) { *os << c.name; }

const BirthCase kBirthCases[] = {
    {"HalfAmountPassesThirtyPercent", kFragment, 0.5f, Figure::kMoving, 0.30f, 0.03f},
    {"WaterSpawnsFasterThanFragment", kWater, 0.5f, Figure::kMoving, 0.66f, 0.03f},
    {"SandDustAtFullAmountIsCapped", kSandDust, 1.0f, Figure::kMoving, 0.95f, 0.015f},
    {"StillFragmentShedsNothing", kFragment, 1.0f, Figure::kStillFacingDown, 0.0f, 0.0f},
    {"StillSparksShedNothing", kSparks, 1.0f, Figure::kStillFacingDown, 0.0f, 0.0f},
    // Drips: a quarter of the moving rate (0.66 and 0.30).
    {"StillWaterDripsFromLowerEdges", kWater, 0.5f, Figure::kStillFacingDown, 0.165f, 0.025f},
    {"StillViscousDripsFromLowerEdges", kViscous, 0.5f, Figure::kStillFacingDown, 0.075f, 0.02f},
    {"StillWaterDoesNotDripFromUpperEdges", kWater, 1.0f, Figure::kStillFacingUp, 0.0f, 0.0f},
};

class DebrisBirthTable : public DebrisSimulationTest, public ::testing::WithParamInterface<BirthCase> {};

TEST_P(DebrisBirthTable, BirthRatePerDeadPiece) {
  const BirthCase& c = GetParam();
  // Every candidate is acceptable apart from what the case varies.
  const bool moving = c.figure == Figure::kMoving;
  const GLuint mask = moving ? softEdgeEverywhere() : slopedEdgeField(c.figure == Figure::kStillFacingDown);
  const GLuint phys = flatField({moving ? 0.5f : 0.0f, 0.0f, 0.0f, 0.0f});
  const Inputs in = inputs(mask, phys, c.row, c.amount);

  constexpr int kFrames = 200;
  int births = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    writePieces({});  // all dead again: every frame is a fresh trial per slot
    const std::vector<Piece> pieces = step(in);
    for (int i = 0; i < pipeline::kDebrisPieces; ++i) {
      const Piece& p = pieces[i];
      if (!spawned(p)) {
        ASSERT_EQ(p.s1.r, 0.0f) << "piece " << i << " lives but was not spawned";
        continue;
      }
      ++births;
      ASSERT_EQ(p.s1.r, 1.0f) << "piece " << i;
      ASSERT_TRUE(finite(p)) << "piece " << i;
      // A drip starts slowly downwards, not flung.
      if (!moving) {
        ASSERT_EQ(p.s0.a, -0.05f) << "piece " << i;
      }
    }
  }
  const float rate = static_cast<float>(births) / (kFrames * pipeline::kDebrisPieces);
  EXPECT_NEAR(rate, c.rate, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(DebrisCases, DebrisBirthTable, ::testing::ValuesIn(kBirthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DebrisSimulationTest, NewbornIsSpawnedOnlyInItsBirthFrame) {
  const Inputs in = inputs(softEdgeEverywhere(), flatField({0.5f, 0.0f, 0.0f, 0.0f}), kFragment, 1.0f);
  const DebrisMaterial& m = debrisMaterials[kFragment];
  const std::vector<Piece> born = step(in);
  const std::vector<Piece> next = step(in);
  int births = 0;
  for (int i = 0; i < pipeline::kDebrisPieces; ++i) {
    if (!spawned(born[i])) {
      EXPECT_EQ(born[i].s1.r, 0.0f) << "piece " << i;
      continue;
    }
    ++births;
    const Piece& p = born[i];
    EXPECT_EQ(p.s1.r, 1.0f) << "piece " << i;
    EXPECT_TRUE(p.s0.r >= 0.0f && p.s0.r <= 1.0f && p.s0.g >= 0.0f && p.s0.g <= 1.0f) << "piece " << i;
    EXPECT_GE(p.s2.r, m.mSizeMin * 0.4f - 1e-7f) << "piece " << i;
    EXPECT_LE(p.s2.r, m.mSizeMax * 2.0f + 1e-7f) << "piece " << i;
    EXPECT_GE(p.s2.a, 0.6f) << "piece " << i;
    EXPECT_LE(p.s2.a, 1.4f) << "piece " << i;
    // One frame later: alive, older by one frame of its own life time, no
    // longer new.
    EXPECT_EQ(next[i].s2.b, 0.0f) << "piece " << i;
    EXPECT_NEAR(next[i].s1.r, 1.0f - kDt60 / (m.mLife * p.s2.a), 1e-5f) << "piece " << i;
  }
  EXPECT_GT(births, 20);
}

// Where a dead piece is born when every point may shed: its first candidate
// point. Over any 1,000 frames of the frame counter's cycle (9,973 debris
// frames, about 166 s at 60 fps) those points stay varied. Seeds in the
// thousands left the hash a few bits: late in the cycle a piece had a dozen
// birth places, and turbulence a dozen pushes.
TEST_F(DebrisSimulationTest, BirthPointsStayVariedAcrossTheCounterCycle) {
  const Inputs in = inputs(softEdgeEverywhere(), flatField({0.5f, 0.0f, 0.0f, 0.0f}), kSandDust, 1.0f);
  constexpr int kWindow = 1000;
  const int watchedPieces[] = {0, 47, 95};
  for (const int firstCounter : {1, 2500, 5000, 7500, 8900}) {
    std::set<std::pair<float, float>> points[std::size(watchedPieces)];
    debris.setFramesRunForTest(firstCounter - 1);
    for (int frame = 0; frame < kWindow; ++frame) {
      writePieces({});
      const std::vector<Piece> pieces = step(in);
      for (std::size_t w = 0; w < std::size(watchedPieces); ++w) {
        const Piece& p = pieces[watchedPieces[w]];
        if (spawned(p)) points[w].insert({p.s0.r, p.s0.g});
      }
    }
    for (std::size_t w = 0; w < std::size(watchedPieces); ++w) {
      EXPECT_GE(points[w].size(), 800u) << "piece " << watchedPieces[w] << ", counters " << firstCounter << " to "
                                        << firstCounter + kWindow - 1;
    }
  }
}

// The first hundred frames of a show keep the seeds, and so the births, they
// always had.
TEST(DebrisFrameSeed, FirstHundredFramesKeepTheirSeedsAndLaterOnesStaySmall) {
  for (int counter = 1; counter <= 100; ++counter) {
    EXPECT_EQ(pipeline::debrisFrameSeed(counter), static_cast<float>(counter) * 0.61803f + 1.0f) << counter;
  }
  for (int counter = 0; counter < 3 * 9973; counter += 7) {
    const float seed = pipeline::debrisFrameSeed(counter);
    EXPECT_GE(seed, 1.0f) << counter;
    EXPECT_LT(seed, 65.0f) << counter;
  }
}

// ---------------------------------------------------------------------------
// Motion

class DebrisDragTable : public DebrisSimulationTest, public ::testing::WithParamInterface<int> {};

TEST_P(DebrisDragTable, OneSecondEndsTheSameAtAnyFrameRate) {
  const int row = GetParam();
  const DebrisMaterial& m = debrisMaterials[row];
  ASSERT_EQ(m.mTurb, 0.0f);
  // Smallest, middle and largest pieces: the drag time constant clamps at
  // both ends. Each rises and slows, none leaves the picture within a second.
  const std::vector<Piece> start = {
      livePiece(0.3f, 0.4f, 0.2f, 0.5f, 0.5f, m.mSizeMin * 0.4f),
      livePiece(0.6f, 0.5f, -0.3f, 0.1f, 0.3f, sizeMid(m)),
      livePiece(0.5f, 0.3f, 0.1f, 0.8f, 1.0f, m.mSizeMax * 2.0f),
  };
  // No body, no floor, no sides: drag and gravity alone.
  Inputs in = inputs(flatField({}), flatField({}), row);
  in.collide = 0.0f;
  in.ground = 0.0f;

  std::vector<std::vector<Piece>> ends;
  for (int fps : {30, 120}) {
    writePieces(start);
    in.dt = 1.0f / static_cast<float>(fps);
    std::vector<Piece> pieces;
    for (int frame = 0; frame < fps; ++frame) pieces = step(in);
    ends.push_back(pieces);
  }
  // 32-bit floats leave a few 1e-4 over 120 steps (1 - k is small for a slow
  // piece); a step that is not exact is off by 1e-2 at these rates.
  constexpr double kPathTolerance = 1e-3;
  constexpr double kVelocityTolerance = 2e-4;
  for (std::size_t i = 0; i < start.size(); ++i) {
    const Flight expected = freeFlight(m, start[i], 1.0);
    const float life = 1.0f - 1.0f / (m.mLife * start[i].s2.a);
    for (const std::vector<Piece>& end : ends) {
      const Piece& p = end[i];
      EXPECT_NEAR(p.s0.r, expected.x, kPathTolerance) << "piece " << i;
      EXPECT_NEAR(p.s0.g, expected.y, kPathTolerance) << "piece " << i;
      EXPECT_NEAR(p.s0.b, expected.vx, kVelocityTolerance) << "piece " << i;
      EXPECT_NEAR(p.s0.a, expected.vy, kVelocityTolerance) << "piece " << i;
      EXPECT_NEAR(p.s1.r, life, 1e-4) << "piece " << i;
    }
    EXPECT_NEAR(ends[0][i].s0.r, ends[1][i].s0.r, kPathTolerance) << "piece " << i;
    EXPECT_NEAR(ends[0][i].s0.g, ends[1][i].s0.g, kPathTolerance) << "piece " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(DebrisRowsWithoutTurbulence, DebrisDragTable,
                         ::testing::Values(kFragment, kSolid, kLeafPaper, kWater, kViscous, kSparks, kDigital));

struct PassCase {
  const char* name;
  int row;
  float collide;
  bool passesThrough;
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

const PassCase kPassCases[] = {
    {"LightPassesThrough", kLight, 1.0f, true},
    {"CollideOffPassesThrough", kSolid, 0.0f, true},
    {"SolidCollides", kSolid, 1.0f, false},
};

class DebrisPassTable : public DebrisSimulationTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(DebrisPassTable, BodyFloorAndSides) {
  const PassCase& c = GetParam();
  const DebrisMaterial& m = debrisMaterials[c.row];
  const float size = sizeMid(m);
  const std::vector<Piece> start = {
      livePiece(0.55f, 0.5f, 0.0f, 0.0f, 0.0f, size, 0.5f),    // inside the figure
      livePiece(0.2f, 0.01f, 0.0f, -0.5f, 4.9f, size, 0.5f),   // under the floor, falling
      livePiece(-0.05f, 0.3f, -0.5f, 0.0f, 0.0f, size, 0.5f),  // past the left side, going out
      livePiece(1.05f, 0.7f, 0.5f, 0.0f, 0.0f, size, 0.5f),    // past the right side, going out
  };
  writePieces(start);
  Inputs in = inputs(roundFigure(), flatField({}), c.row);
  in.collide = c.collide;
  const std::vector<Piece> end = step(in);

  std::vector<Flight> free;
  for (const Piece& p : start) free.push_back(freeFlight(m, p, kDt60));
  if (c.passesThrough) {
    // Turbulence ("Light") changes the velocity, not this frame's path.
    for (std::size_t i = 0; i < start.size(); ++i) {
      EXPECT_NEAR(end[i].s0.r, free[i].x, 1e-5) << "piece " << i;
      EXPECT_NEAR(end[i].s0.g, free[i].y, 1e-5) << "piece " << i;
    }
  } else {
    EXPECT_GT(end[0].s0.r - free[0].x, 0.005) << "pushed out to the right";
    EXPECT_EQ(end[1].s0.g, 0.03f + size * 0.5f);
    EXPECT_EQ(end[2].s0.r, 0.0f);
    EXPECT_EQ(end[3].s0.r, 1.0f);
    EXPECT_GT(end[2].s0.b, 0.0f) << "bounced back in";
    EXPECT_LT(end[3].s0.b, 0.0f) << "bounced back in";
  }
}

INSTANTIATE_TEST_SUITE_P(DebrisCases, DebrisPassTable, ::testing::ValuesIn(kPassCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DebrisSimulationTest, PieceInsideTheFigureIsPushedOutAlongTheOutwardNormal) {
  const DebrisMaterial& m = debrisMaterials[kSolid];
  const float size = sizeMid(m);
  constexpr float kDistance = 0.1f;  // from the centre, in picture heights
  constexpr float kInwardSpeed = 0.5f;
  const float angles[] = {0.0f, 60.0f, 135.0f, 210.0f, 300.0f};
  // For each direction a resting piece and one flying straight inwards.
  std::vector<Piece> start;
  for (float degrees : angles) {
    const float a = degrees * kPi / 180.0f;
    const float nx = std::cos(a);
    const float ny = std::sin(a);
    const float x = 0.5f + nx * kDistance / kAspect;
    const float y = 0.5f + ny * kDistance;
    start.push_back(livePiece(x, y, 0.0f, 0.0f, 0.0f, size, 0.5f));
    start.push_back(livePiece(x, y, -nx * kInwardSpeed / kAspect, -ny * kInwardSpeed, 0.0f, size, 0.5f));
  }
  writePieces(start);
  const std::vector<Piece> end = step(inputs(roundFigure(), flatField({}), kSolid));

  // Small blur 1 inside: the push is (1 - 0.5) * 0.03 + 0.004 picture heights.
  constexpr float kPush = 0.019f;
  const float k = std::exp(-kDt60 / m.mTau);
  for (std::size_t j = 0; j < std::size(angles); ++j) {
    const float a = angles[j] * kPi / 180.0f;
    const float nx = std::cos(a);
    const float ny = std::sin(a);
    const Piece& resting = end[2 * j];
    const float px = (resting.s0.r - start[2 * j].s0.r) * kAspect;
    const float py = resting.s0.g - start[2 * j].s0.g;
    const float push = std::hypot(px, py);
    EXPECT_NEAR(push, kPush, 1e-3f) << angles[j] << " degrees";
    EXPECT_GT((px * nx + py * ny) / push, 0.995f) << angles[j] << " degrees";
    // The inward flyer comes back out with the restitution of its speed.
    const Piece& flyer = end[2 * j + 1];
    const float vx = flyer.s0.b * kAspect;
    const float vy = flyer.s0.a;
    const float speed = std::hypot(vx, vy);
    EXPECT_NEAR(speed, m.mRest * kInwardSpeed * k, 0.05f * m.mRest * kInwardSpeed) << angles[j] << " degrees";
    EXPECT_GT((vx * nx + vy * ny) / speed, 0.99f) << angles[j] << " degrees";
  }
}

// Drops a Solid piece from 0.4 and records its state every frame for two seconds.
class DebrisDropTest : public DebrisSimulationTest {
 protected:
  std::vector<Piece> drop(float ground) {
    writePieces({livePiece(0.5f, 0.4f, 0.0f, 0.0f, 4.9f, sizeMid(debrisMaterials[kSolid]))});
    Inputs in = inputs(flatField({}), flatField({}), kSolid);
    in.ground = ground;
    std::vector<Piece> track;
    for (int frame = 0; frame < 120; ++frame) track.push_back(step(in)[0]);
    return track;
  }
};

TEST_F(DebrisDropTest, WithoutGroundPiecesFallOutAndDieBelowThePicture) {
  const std::vector<Piece> track = drop(0.0f);
  const auto death = std::find_if(track.begin(), track.end(), [](const Piece& p) { return p.s1.r <= 0.0f; });
  ASSERT_NE(death, track.end()) << "still alive at " << track.back().s0.g;
  ASSERT_NE(death, track.begin());
  EXPECT_LT(death->s0.g, -0.2f);
  EXPECT_GE(std::prev(death)->s0.g, -0.2f) << "died before it left the picture";
}

TEST_F(DebrisDropTest, WithGroundAFallingPieceSettlesOnTheFloor) {
  const std::vector<Piece> track = drop(1.0f);
  const float floorHeight = 0.03f + sizeMid(debrisMaterials[kSolid]) * 0.5f;
  // It bounces first: it is above the floor some time after the first touch.
  const auto touch = std::find_if(track.begin(), track.end(), [&](const Piece& p) { return p.s0.g == floorHeight; });
  ASSERT_NE(touch, track.end());
  EXPECT_TRUE(std::any_of(touch, track.end(), [&](const Piece& p) { return p.s0.g > floorHeight + 0.01f; }));
  // Settled for the last half second: on the floor, not moving up or down.
  for (auto p = track.end() - 30; p != track.end(); ++p) {
    EXPECT_GT(p->s1.r, 0.0f);
    EXPECT_EQ(p->s0.g, floorHeight);
    EXPECT_EQ(p->s0.a, 0.0f);
  }
}

TEST_F(DebrisSimulationTest, GasFireRisesThroughTheFloorAndDiesAboveThePicture) {
  const DebrisMaterial& m = debrisMaterials[kGasFire];
  const float size = m.mSizeMax * 2.0f;
  const float floorHeight = 0.03f + size * 0.5f;
  writePieces({livePiece(0.5f, 0.02f, 0.0f, 1.0f, -0.9f, size)});
  const Inputs in = inputs(flatField({}), flatField({}), kGasFire);
  std::vector<Piece> track;
  for (int frame = 0; frame < 180; ++frame) track.push_back(step(in)[0]);
  EXPECT_LT(track[0].s0.g, floorHeight) << "a rising piece must not stand on the floor";
  const auto death = std::find_if(track.begin(), track.end(), [](const Piece& p) { return p.s1.r <= 0.0f; });
  ASSERT_NE(death, track.end()) << "still alive at " << track.back().s0.g;
  ASSERT_NE(death, track.begin());
  EXPECT_GT(death->s0.g, 1.35f);
  EXPECT_LE(std::prev(death)->s0.g, 1.35f) << "died before it left the picture";
}

// ---------------------------------------------------------------------------
// State that went bad

TEST_F(DebrisSimulationTest, PieceWithANonFiniteValueDiesInThatFrameWithFiniteState) {
  // Every one of the 16 values poisoned in turn, in a living and in a dead
  // piece; births are possible everywhere, so a poisoned dead piece that was
  // taken for a free slot would come back alive.
  Texel Piece::*const stages[] = {&Piece::s0, &Piece::s1, &Piece::s2, &Piece::s3};
  float Texel::*const channels[] = {&Texel::r, &Texel::g, &Texel::b, &Texel::a};
  const float size = sizeMid(debrisMaterials[kFragment]);
  std::vector<Piece> start;
  for (bool alive : {true, false}) {
    for (float poison : {kNaN, alive ? kInf : -kInf}) {
      for (Texel Piece::*stage : stages) {
        for (float Texel::*channel : channels) {
          Piece p = livePiece(0.4f, 0.6f, 0.1f, 0.1f, 0.5f, size, alive ? 0.8f : 0.0f);
          (p.*stage).*channel = poison;
          start.push_back(p);
        }
      }
    }
  }
  const std::size_t poisoned = start.size();
  start.push_back(livePiece(0.4f, 0.6f, 0.1f, 0.1f, 0.5f, size, 0.8f));
  writePieces(start);
  const std::vector<Piece> end =
      step(inputs(softEdgeEverywhere(), flatField({0.5f, 0.0f, 0.0f, 0.0f}), kFragment, 1.0f));
  for (std::size_t i = 0; i < end.size(); ++i) {
    EXPECT_TRUE(finite(end[i])) << "piece " << i;
    if (i < poisoned) {
      EXPECT_EQ(end[i].s1.r, 0.0f) << "piece " << i;
    }
  }
  EXPECT_GT(end[poisoned].s1.r, 0.0f) << "the healthy piece lives on";
}

TEST_F(DebrisSimulationTest, StepTooLongForFloatsEndsPiecesWithFiniteState) {
  const DebrisMaterial& m = debrisMaterials[kSolid];
  for (float dt : {1e38f, kInf, kNaN}) {
    writePieces({livePiece(0.5f, 0.5f, 0.0f, 0.0f, 4.9f, m.mSizeMax * 2.0f),
                 livePiece(0.3f, 0.6f, 3e38f, -3e38f, 4.9f, sizeMid(m))});
    Inputs in = inputs(flatField({}), flatField({}), kSolid);
    in.dt = dt;
    const std::vector<Piece> end = step(in);
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(finite(end[i])) << "dt " << dt << " piece " << i;
      EXPECT_EQ(end[i].s1.r, 0.0f) << "dt " << dt << " piece " << i;
    }
  }
}

struct FieldPoisonCase {
  const char* name;
  float bodyVelocity;  // x of the physics field everywhere
  bool largeBlurNaN;
  bool sheds;
};
void PrintTo(const FieldPoisonCase& c, std::ostream* os) { *os << c.name; }

const FieldPoisonCase kFieldPoisonCases[] = {
    {"HealthyFieldsShed", 0.5f, false, true},
    {"BodyVelocityNaN", kNaN, false, false},
    {"BodyVelocityInfinite", kInf, false, false},
    {"LargeBlurNaN", 0.5f, true, false},
};

class DebrisFieldPoisonTable : public DebrisSimulationTest, public ::testing::WithParamInterface<FieldPoisonCase> {};

TEST_P(DebrisFieldPoisonTable, NoPieceTakesAPoisonedValue) {
  const FieldPoisonCase& c = GetParam();
  // The round figure has a soft-edge ring to shed from; one living piece
  // inside it flies inwards, so the collision reads the fields too.
  GLuint mask = roundFigure();
  if (c.largeBlurNaN) mask = flatField({1.0f, 1.0f, kNaN, 0.0f});
  const GLuint phys = flatField({c.bodyVelocity, 0.0f, 0.0f, 0.0f});
  const float size = sizeMid(debrisMaterials[kFragment]);
  writePieces({livePiece(0.53f, 0.52f, -0.3f, -0.1f, 0.0f, size, 0.5f)});
  const Inputs in = inputs(mask, phys, kFragment, 1.0f);
  int births = 0;
  for (int frame = 0; frame < 5; ++frame) {
    const std::vector<Piece> pieces = step(in);
    for (int i = 0; i < pipeline::kDebrisPieces; ++i) {
      EXPECT_TRUE(finite(pieces[i])) << "frame " << frame << " piece " << i;
      if (spawned(pieces[i])) ++births;
    }
  }
  EXPECT_EQ(births > 0, c.sheds) << births << " births";
}

INSTANTIATE_TEST_SUITE_P(DebrisCases, DebrisFieldPoisonTable, ::testing::ValuesIn(kFieldPoisonCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace debristest
