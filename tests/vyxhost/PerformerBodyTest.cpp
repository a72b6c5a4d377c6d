// The performer's routine and its articulated body, before any pixels: the
// routine repeats and never jumps, the walk goes the way the figure faces,
// the soles stay on the ground, the figure stays in the picture, turning
// swaps which side's limbs are in front, and raised hands go above the head.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "tests/vyxhost/support/Pictures.h"
#include "vyxhost/performer/Choreography.h"
#include "vyxhost/performer/Gait.h"
#include "vyxhost/performer/Skeleton.h"

namespace {

using namespace vyxhost::performer;

using vyxhosttest::kPi;
// The tests sample the routine at 60 poses a second; limits on change per step below depend on
// this length.
constexpr double kStep = 1.0 / 60.0;

// The walkable width in figure heights, the measure motionAt takes. A stage 900 pixels wide with a
// figure 300 high gives 3.
double stageWidthOf(const Stage& stage) { return (stage.rightX - stage.leftX) / stage.figureHeight; }

PosedFigure poseAt(double seconds, const Stage& stage) {
  return poseFigure(motionAt(seconds, stageWidthOf(stage)), stage);
}

// The id must be in the figure, as the search result is used unchecked. The reference points into
// the figure: from a temporary one, copy what is needed within the same expression.
const BodyPart& part(const PosedFigure& figure, BodyPartId id) {
  return *std::find_if(figure.begin(), figure.end(), [&](const BodyPart& p) { return p.id == id; });
}

// The figure's parts are stored in drawing order, so a higher position means painted later and
// over the earlier ones.
int drawOrder(const PosedFigure& figure, BodyPartId id) {
  return static_cast<int>(std::find_if(figure.begin(), figure.end(), [&](const BodyPart& p) { return p.id == id; }) -
                          figure.begin());
}

// The part's extent in picture pixels, soft edge not included.
struct Extent {
  float left, top, right, bottom;
};
// Starts from an inside-out box, so the first disc sets all four sides. Picture y grows downwards,
// which makes top the smallest y.
Extent extentOf(const BodyPart& p) {
  Extent e = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  const auto grow = [&](Vec2 c, float r) {
    e.left = std::min(e.left, c.x - r), e.right = std::max(e.right, c.x + r);
    e.top = std::min(e.top, c.y - r), e.bottom = std::max(e.bottom, c.y + r);
  };
  switch (p.shape) {
    case BodyPart::Shape::Disc: grow(p.points[0], p.radius[0]); break;
    case BodyPart::Shape::Capsule:
      // The box around both end discs also holds everything between them, even when the radii
      // differ.
      grow(p.points[0], p.radius[0]);
      grow(p.points[1], p.radius[1]);
      break;
    case BodyPart::Shape::RoundedQuad:
      // The four corners share the first radius.
      for (const Vec2& c : p.points) grow(c, p.radius[0]);
      break;
  }
  return e;
}
// Needs at least one part, whose box is the starting value.
Extent extentOf(const PosedFigure& figure) {
  Extent all = extentOf(figure[0]);
  for (const BodyPart& p : figure) {
    const Extent e = extentOf(p);
    all = {std::min(all.left, e.left), std::min(all.top, e.top), std::max(all.right, e.right),
           std::max(all.bottom, e.bottom)};
  }
  return all;
}

TEST(PerformerBodyTest, RoutineRepeatsAndAnyTimeGivesAFiniteMotion) {
  for (double t : {0.0, 1.3, 4.2, 7.9, 9.99}) {
    // Whole routines forwards and backwards, so times before zero must wrap as well. The tolerance
    // allows for rounding in t + shift.
    for (double shift : {kRoutineSeconds, 3 * kRoutineSeconds, -kRoutineSeconds}) {
      const PerformerMotion a = motionAt(t, 3.0), b = motionAt(t + shift, 3.0);
      EXPECT_NEAR(a.across, b.across, 1e-9) << t << " + " << shift;
      EXPECT_NEAR(a.heading, b.heading, 1e-9) << t << " + " << shift;
      EXPECT_NEAR(a.armRaise[1], b.armRaise[1], 1e-9) << t << " + " << shift;
    }
  }
  // Times that cannot be placed in the routine at all must still give numbers that can be drawn.
  for (double t : {double(NAN), double(INFINITY), -1e300, 1e300}) {
    const PerformerMotion m = motionAt(t, 3.0);
    for (double v : {m.across, m.heading, m.walkPhase, m.walkAmount, m.armRaise[0], m.armRaise[1]})
      EXPECT_TRUE(std::isfinite(v)) << "at " << t;
  }
}

TEST(PerformerBodyTest, RoutineIsContinuousAndWalksTheWayItFaces) {
  const Stage stage = stageFor(1280, 720);
  // One step before zero is, by repetition, the end of the routine, so the first comparison checks
  // the seam between two rounds.
  PerformerMotion previous = motionAt(-kStep, stageWidthOf(stage));
  Vec2 previousHead = part(poseAt(-kStep, stage), BodyPartId::Head).points[0];
  // Each starts at the opposite end, so the checks after the loop pass only if the walk really
  // gets to both.
  double reachedLeft = 1, reachedRight = 0;
  for (double t = 0; t < kRoutineSeconds; t += kStep) {
    const PerformerMotion m = motionAt(t, stageWidthOf(stage));
    const Vec2 head = part(poseFigure(m, stage), BodyPartId::Head).points[0];
    // 0.1 radians a step is 6 a second. A heading that wrapped from pi to -pi would count as a
    // jump, so it has to run on smoothly, across the seam too.
    EXPECT_LT(std::fabs(m.heading - previous.heading), 0.1) << "heading jumps at " << t;
    EXPECT_LT(std::fabs(m.armRaise[0] - previous.armRaise[0]), 0.1) << "arm jumps at " << t;
    // Half a figure height per second is a brisk walk; more is a jump.
    EXPECT_LT(std::hypot(head.x - previousHead.x, head.y - previousHead.y), 0.5 * stage.figureHeight * kStep * 2)
        << "head jumps at " << t;
    // The sine of the heading is positive when facing right, so its product with the movement is
    // negative for a step backwards.
    const double moved = m.across - previous.across;
    if (std::fabs(moved) > 1e-9) {
      EXPECT_GT(moved * std::sin(m.heading), 0) << "walks backwards at " << t;
      // Turning only as it slows down or sets off, never at full speed.
      if (m.walkAmount == 1.0) {
        // A sine above 0.999 keeps the figure within about 2.6 degrees of a pure side view.
        EXPECT_GT(std::fabs(std::sin(m.heading)), 0.999) << t;
      }
    }
    reachedLeft = std::min(reachedLeft, m.across);
    reachedRight = std::max(reachedRight, m.across);
    previous = m;
    previousHead = head;
  }
  // Exact on purpose: the walk must arrive at both ends of its range, not merely come near, and
  // never pass them.
  EXPECT_EQ(reachedLeft, 0.0);
  EXPECT_EQ(reachedRight, 1.0);
}

struct PictureSize {
  const char* name;
  int width, height;
};

void PrintTo(const PictureSize& size, std::ostream* os) { *os << size.width << "x" << size.height; }

class PerformerStageTest : public testing::TestWithParam<PictureSize> {};

// Samples the whole routine at 30 poses a second, raised arms and turns included, and measures the
// figure's outline without its soft edge.
TEST_P(PerformerStageTest, SolesStayOnTheGroundAndTheFigureInThePicture) {
  const PictureSize size = GetParam();
  const Stage stage = stageFor(size.width, size.height);
  for (double t = 0; t < kRoutineSeconds; t += 2 * kStep) {
    const Extent e = extentOf(poseAt(t, stage));
    // The lowest point of the whole figure is a sole, so this fails both when it floats and when
    // it sinks. For a figure 500 pixels high the tolerance is 1 pixel.
    EXPECT_NEAR(e.bottom, stage.groundY, 0.002 * stage.figureHeight) << "at " << t;
    EXPECT_GE(e.left, 0.0f) << "at " << t;
    EXPECT_GE(e.top, 0.0f) << "at " << t;
    EXPECT_LE(e.right, static_cast<float>(size.width)) << "at " << t;
    EXPECT_LE(e.bottom, static_cast<float>(size.height)) << "at " << t;
    // Big enough to be a figure, not a speck in a corner.
    EXPECT_GT(e.bottom - e.top, 0.5f * std::min(size.width, size.height)) << "at " << t;
  }
}

// The shorter side sets the least height: over 100 pixels in the 200x1000 picture, over 4.5 in the
// 16x9 one.
INSTANTIATE_TEST_SUITE_P(Sizes, PerformerStageTest,
                         testing::Values(PictureSize{"Wide", 1280, 720}, PictureSize{"Square", 500, 500},
                                         PictureSize{"Portrait", 720, 1280}, PictureSize{"Narrow", 200, 1000},
                                         PictureSize{"Tiny", 16, 9}),
                         [](const testing::TestParamInfo<PictureSize>& info) { return info.param.name; });

// The order has to follow the heading alone, so it is checked at several moments of the stride,
// whichever leg is forward.
TEST(PerformerBodyTest, TurningSwapsWhichSideIsInFront) {
  const Stage stage = stageFor(1280, 720);
  const BodyPartId left[] = {BodyPartId::LeftThigh, BodyPartId::LeftShin, BodyPartId::LeftUpperArm,
                             BodyPartId::LeftForearm};
  const BodyPartId right[] = {BodyPartId::RightThigh, BodyPartId::RightShin, BodyPartId::RightUpperArm,
                              BodyPartId::RightForearm};
  for (double heading : {kPi / 2, -kPi / 2}) {
    for (double phase : {0.0, 1.0, 2.5, 4.0}) {
      PerformerMotion m;
      m.heading = heading;
      m.walkPhase = phase;
      m.walkAmount = 1.0;
      const PosedFigure figure = poseFigure(m, stage);
      const int torso = drawOrder(figure, BodyPartId::Torso);
      // Facing right, the figure's right side is towards the viewer.
      const BodyPartId* nearSide = heading > 0 ? right : left;
      const BodyPartId* farSide = heading > 0 ? left : right;
      for (int i = 0; i < 4; ++i) {
        EXPECT_GT(drawOrder(figure, nearSide[i]), torso) << "heading " << heading << " phase " << phase;
        EXPECT_LT(drawOrder(figure, farSide[i]), torso) << "heading " << heading << " phase " << phase;
        // A greater depth means closer to the viewer, in agreement with the drawing order.
        EXPECT_GT(part(figure, nearSide[i]).depth, part(figure, farSide[i]).depth);
      }
    }
  }
}

// Compares each pose with the next during the walk. A foot that rests on the ground in both must
// keep its x while the pelvis moves on, which ties the stride to the walking speed.
TEST(PerformerBodyTest, AFootOnTheGroundStaysPutWhileTheBodyWalksOverIt) {
  const Stage stage = stageFor(1280, 720);
  const float tolerance = 0.002f * stage.figureHeight;
  // These two counts prove at the end that the conditions below did not skip everything.
  int plantedSteps = 0;
  double walked = 0;
  for (double t = 0; t < kRoutineSeconds; t += kStep) {
    const PerformerMotion now = motionAt(t, stageWidthOf(stage));
    const PerformerMotion then = motionAt(t + kStep, stageWidthOf(stage));
    // Setting off and slowing down are left out; only steps at full walk in both poses count.
    if (now.walkAmount < 1.0 || then.walkAmount < 1.0) continue;
    const PosedFigure a = poseFigure(now, stage), b = poseFigure(then, stage);
    walked += std::fabs(part(b, BodyPartId::Pelvis).points[0].x - part(a, BodyPartId::Pelvis).points[0].x);
    for (BodyPartId foot : {BodyPartId::LeftFoot, BodyPartId::RightFoot}) {
      const BodyPart& before = part(a, foot);
      const BodyPart& after = part(b, foot);
      // The heel resting on the ground in both poses.
      const auto onGround = [&](const BodyPart& p) {
        // The heel's centre plus its radius is its lowest point, as y grows downwards.
        return std::fabs(p.points[0].y + p.radius[0] - stage.groundY) < tolerance;
      };
      if (!onGround(before) || !onGround(after)) continue;
      ++plantedSteps;
      EXPECT_NEAR(after.points[0].x, before.points[0].x, tolerance) << "foot slides at " << t;
    }
  }
  // The pelvis must have covered more than half the stage in the steps compared, and over a
  // hundred resting feet must have been seen.
  EXPECT_GT(walked, 0.5 * (stage.rightX - stage.leftX));
  EXPECT_GT(plantedSteps, 100);
}

// The straight distance in the body's own axes, before anything is projected into the picture.
double distance(Vec3 a, Vec3 b) {
  return std::sqrt((a.side - b.side) * (a.side - b.side) + (a.up - b.up) * (a.up - b.up) +
                   (a.forward - b.forward) * (a.forward - b.forward));
}

TEST(PerformerBodyTest, LegsKeepTheirLengthsAndKneesBendForward) {
  for (double amount : {0.0, 0.3, 1.0}) {
    // From -1 to 14 is more than two full strides of 2 pi, with negative phases too; the amounts
    // run from standing still to full walk.
    for (double phase = -1.0; phase < 14.0; phase += 0.1) {
      LegPose legs[2];
      poseLegs(phase, amount, legs);
      for (const LegPose& leg : legs) {
        EXPECT_NEAR(distance(leg.hip, leg.knee), kThighLength, 1e-6) << phase;
        EXPECT_NEAR(distance(leg.knee, leg.ankle), kShinLength, 1e-6) << phase;
        EXPECT_NEAR(distance(leg.ankle, leg.toe), kFootLength, 1e-6) << phase;
        EXPECT_EQ(leg.knee.side, leg.hip.side);  // legs swing straight ahead
        // The knee lies ahead of the line from the hip to the ankle.
        const double ahead = (leg.knee.forward - leg.hip.forward) * (leg.ankle.up - leg.hip.up) -
                             (leg.knee.up - leg.hip.up) * (leg.ankle.forward - leg.hip.forward);
        // Despite its name, the value is negative when the knee is in front. With the hip at 0,
        // the knee 0.1 forward and 1 down, and the ankle 2 down, it is 0.1 * -2 - (-1 * 0) = -0.2.
        // A straight leg gives 0, hence the small allowance.
        EXPECT_LE(ahead, 1e-9) << phase;
        EXPECT_GT(leg.toe.forward, leg.ankle.forward) << phase;
      }
    }
  }
}

TEST(PerformerBodyTest, ToesPointAndTheHairSitsBehindAsTheFigureFaces) {
  const Stage stage = stageFor(1280, 720);
  for (double heading : {kPi / 2, -kPi / 2}) {
    PerformerMotion m;
    m.heading = heading;
    const PosedFigure figure = poseFigure(m, stage);
    const double facing = std::sin(heading);  // +1: towards the picture's right
    for (BodyPartId foot : {BodyPartId::LeftFoot, BodyPartId::RightFoot}) {
      const BodyPart& p = part(figure, foot);
      // From heel to toe. Facing left, both the difference and the sine are negative, so one
      // comparison serves both directions.
      EXPECT_GT((p.points[1].x - p.points[0].x) * facing, 0.04 * stage.figureHeight) << heading;
    }
    // Head minus hair: positive when the hair lies to the left of the head, which is behind for a
    // figure facing right.
    const float hairBehind = part(figure, BodyPartId::Head).points[0].x - part(figure, BodyPartId::Hair).points[0].x;
    EXPECT_GT(hairBehind * facing, 0) << heading;
  }
}

TEST(PerformerBodyTest, LegsAndArmsSwingInOppositionWhileWalking) {
  // Whichever foot is forward, the arm of the same side is back.
  const Stage stage = stageFor(1280, 720);
  int checked = 0;
  for (double phase = 0; phase < 2 * kPi; phase += 0.25) {
    PerformerMotion m;
    m.heading = kPi / 2;  // facing right: forward is +x in the picture
    m.walkPhase = phase;
    m.walkAmount = 1.0;
    const PosedFigure figure = poseFigure(m, stage);
    // The shin ends at the ankle and the forearm begins at the elbow, hence index 1 here and 0
    // below.
    const float leftAnkle = part(figure, BodyPartId::LeftShin).points[1].x;
    const float rightAnkle = part(figure, BodyPartId::RightShin).points[1].x;
    const float leftElbow = part(figure, BodyPartId::LeftForearm).points[0].x;
    const float rightElbow = part(figure, BodyPartId::RightForearm).points[0].x;
    // While the legs pass each other neither foot is clearly forward, so those phases are skipped.
    if (std::fabs(leftAnkle - rightAnkle) < 0.05f * stage.figureHeight) continue;
    ++checked;
    // The product is negative only when the two differences have opposite signs.
    EXPECT_LT((leftAnkle - rightAnkle) * (leftElbow - rightElbow), 0) << "phase " << phase;
  }
  // Of the 26 phases sampled, more than ten must have had the feet clearly apart, or the test
  // would say little.
  EXPECT_GT(checked, 10);
}

TEST(PerformerBodyTest, RaisedHandsGoAboveTheHeadAndHangingOnesBelowTheShoulders) {
  const Stage stage = stageFor(1280, 720);
  // Both ends of the raising plane are tried, as the hands have to clear the head in either.
  for (double plane : {0.0, 1.0}) {
    PerformerMotion m;
    m.armRaise[0] = m.armRaise[1] = 1.0;
    m.armRaisePlane[0] = m.armRaisePlane[1] = plane;
    const PosedFigure up = poseFigure(m, stage);
    // The hair is measured, not the head part, since the crown is taken as the top of the hair's
    // disc.
    const BodyPart& head = part(up, BodyPartId::Hair);
    const float crown = head.points[0].y - head.radius[0];
    // A smaller y is higher in the picture, so the hand's centre has to lie above the crown.
    EXPECT_LT(part(up, BodyPartId::LeftHand).points[0].y, crown) << "plane " << plane;
    EXPECT_LT(part(up, BodyPartId::RightHand).points[0].y, crown) << "plane " << plane;

    m.armRaise[0] = m.armRaise[1] = 0.0;
    const PosedFigure down = poseFigure(m, stage);
    const float shoulders = part(down, BodyPartId::LeftUpperArm).points[0].y;
    // A hanging hand must be well below the shoulder, by a fifth of the figure's height, so an arm
    // held level fails.
    EXPECT_GT(part(down, BodyPartId::LeftHand).points[0].y, shoulders + 0.2f * stage.figureHeight);
    EXPECT_GT(part(down, BodyPartId::RightHand).points[0].y, shoulders + 0.2f * stage.figureHeight);
  }
}

// Facing right puts the right leg near and the left one far. The sum of the far leg's three
// channels must be more than a tenth lower, so a barely visible difference is not enough.
TEST(PerformerBodyTest, FarSideIsShadedDarker) {
  PerformerMotion m;
  m.heading = kPi / 2;
  const PosedFigure figure = poseFigure(m, stageFor(1280, 720));
  const Colour nearLeg = part(figure, BodyPartId::RightShin).colour;
  const Colour farLeg = part(figure, BodyPartId::LeftShin).colour;
  EXPECT_LT(farLeg.r + farLeg.g + farLeg.b, 0.9f * (nearLeg.r + nearLeg.g + nearLeg.b));
}

}  // namespace
