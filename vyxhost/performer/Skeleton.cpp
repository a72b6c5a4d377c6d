#include "vyxhost/performer/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "vyxhost/performer/BodySpace.h"
#include "vyxhost/performer/Gait.h"

namespace vyxhost::performer {
namespace {


// Upper-body proportions in figure heights; the legs' are in BodySpace.h.
constexpr double kPelvisRadius = 0.062;
constexpr double kTorsoBottom = 0.505, kTorsoTop = 0.80, kTorsoRounding = 0.035;
constexpr double kShoulderWidth = 0.25, kChestDepth = 0.15;  // silhouette across the shoulders
constexpr double kHipWidth = 0.215, kHipDepth = 0.13;        // and across the hips
constexpr double kShoulderSide = 0.118, kShoulderHeight = 0.775;
constexpr double kUpperArmLength = 0.165, kUpperArmRadiusTop = 0.042, kUpperArmRadiusElbow = 0.035;
constexpr double kForearmLength = 0.145, kForearmRadiusElbow = 0.033, kForearmRadiusWrist = 0.026;
constexpr double kHandRadius = 0.034;
constexpr double kNeckBottom = 0.78, kNeckTop = 0.86, kNeckRadius = 0.034;
constexpr double kHeadHeight = 0.92, kHeadRadius = 0.072;
// The hair is a slightly larger disc set up and back, showing as a cap
// from the front and a back of the head in profile.
constexpr double kHairUp = 0.012, kHairBack = 0.016, kHairRadius = 0.076;

// Gait and gesture angles in radians.
constexpr double kArmSwing = 0.38, kArmSwingLag = 0.3;
constexpr double kArmHangOut = 0.14;  // hanging arms clear the hips from the front
constexpr double kArmRaised = 2.6;    // about 30 degrees off vertical
constexpr double kElbowBendHanging = 0.25, kElbowBendSwing = 0.35, kElbowBendRaised = 0.1;
constexpr double kWalkLean = 0.07;

const Colour kSkin = {0.93f, 0.76f, 0.62f};
const Colour kHair = {0.42f, 0.27f, 0.17f};
const Colour kShirt = {0.91f, 0.42f, 0.28f};
const Colour kTrousers = {0.30f, 0.42f, 0.68f};
const Colour kShoes = {0.46f, 0.40f, 0.36f};
// Parts on the far side of the body are drawn darker so crossing limbs
// stay readable. Every colour stays bright enough for a luma key.
constexpr double kFarSideShade = 0.82;

// A limb direction: hanging straight down, swung forward by `flex`, then
// swung out to the limb's side (`sideSign` +1 right, -1 left) by `spread`.
Vec3 limbDirection(double flex, double spread, double sideSign) {
  return {sideSign * std::cos(flex) * std::sin(spread), -std::cos(flex) * std::cos(spread), std::sin(flex)};
}

struct Arm {
  Vec3 shoulder, elbow, wrist, hand;
};

Arm poseArm(double sideSign, double phase, double amount, double raise, double plane) {
  // Arms swing against the leg of their own side: furthest back just after
  // its foot lands, level as the feet pass each other.
  const double swing = -kArmSwing * amount * std::cos(phase - kArmSwingLag);
  const double flex = swing * (1.0 - raise) + kArmRaised * raise * (1.0 - plane);
  const double spread = kArmHangOut * (1.0 - raise) + kArmRaised * raise * plane;
  const double elbowBend = (kElbowBendHanging + kElbowBendSwing * std::max(0.0, swing / kArmSwing)) * (1.0 - raise) +
                           kElbowBendRaised * raise;
  Arm arm;
  arm.shoulder = {sideSign * kShoulderSide, kShoulderHeight, 0.0};
  arm.elbow = arm.shoulder + limbDirection(flex, spread, sideSign) * kUpperArmLength;
  const Vec3 forearm = limbDirection(flex + elbowBend, spread, sideSign);
  arm.wrist = arm.elbow + forearm * kForearmLength;
  arm.hand = arm.wrist + forearm * (kHandRadius * 0.8);
  return arm;
}

// Turns body space into picture pixels for one pose.
struct Camera {
  double pelvisX, groundY, scale;
  double cosHeading, sinHeading;
  double lift;  // moves the whole body so its lowest point rests on the ground
  double lean;  // forward shear of everything above the hips

  Vec3 placed(Vec3 p) const {
    if (p.up > kHipHeight) p.forward += (p.up - kHipHeight) * lean;
    p.up += lift;
    return p;
  }
  Vec2 project(Vec3 p) const {
    p = placed(p);
    // Facing the viewer, the figure's right is on the picture's left.
    const double x = -cosHeading * p.side + sinHeading * p.forward;
    return {static_cast<float>(pelvisX + scale * x), static_cast<float>(groundY - scale * p.up)};
  }
  float depth(Vec3 p) const {
    p = placed(p);
    return static_cast<float>(sinHeading * p.side + cosHeading * p.forward);
  }
  float pixels(double length) const { return static_cast<float>(scale * length); }
};

Colour shaded(Colour colour, float depth) {
  const float far = std::clamp(-depth / 0.05f, 0.0f, 1.0f);
  const float shade = 1.0f - static_cast<float>(1.0 - kFarSideShade) * far;
  return {colour.r * shade, colour.g * shade, colour.b * shade};
}

BodyPart capsule(const Camera& camera, BodyPartId id, Vec3 a, Vec3 b, double radiusA, double radiusB, Colour colour) {
  BodyPart part;
  part.id = id;
  part.shape = BodyPart::Shape::Capsule;
  part.points[0] = camera.project(a);
  part.points[1] = camera.project(b);
  part.radius[0] = camera.pixels(radiusA);
  part.radius[1] = camera.pixels(radiusB);
  part.depth = camera.depth((a + b) * 0.5);
  part.colour = shaded(colour, part.depth);
  return part;
}

BodyPart disc(const Camera& camera, BodyPartId id, Vec3 centre, double radius, Colour colour) {
  BodyPart part;
  part.id = id;
  part.shape = BodyPart::Shape::Disc;
  part.points[0] = camera.project(centre);
  part.radius[0] = camera.pixels(radius);
  part.depth = camera.depth(centre);
  part.colour = shaded(colour, part.depth);
  return part;
}

// The torso's outline is a rounded trapezoid from the hips to the shoulders
// whose width is that of an elliptical cross-section seen from the heading:
// broad from the front, narrow in profile.
BodyPart torso(const Camera& camera) {
  const auto silhouetteHalfWidth = [&](double width, double depth) {
    return 0.5 * std::hypot(width * camera.cosHeading, depth * camera.sinHeading);
  };
  const Vec2 bottom = camera.project({0.0, kTorsoBottom + kTorsoRounding, 0.0});
  const Vec2 top = camera.project({0.0, kTorsoTop - kTorsoRounding, 0.0});
  const float halfBottom = camera.pixels(silhouetteHalfWidth(kHipWidth, kHipDepth) - kTorsoRounding);
  const float halfTop = camera.pixels(silhouetteHalfWidth(kShoulderWidth, kChestDepth) - kTorsoRounding);
  const float axisX = top.x - bottom.x, axisY = top.y - bottom.y;
  const float axisLength = std::max(1e-6f, std::hypot(axisX, axisY));
  const Vec2 across = {-axisY / axisLength, axisX / axisLength};
  BodyPart part;
  part.id = BodyPartId::Torso;
  part.shape = BodyPart::Shape::RoundedQuad;
  part.points[0] = {bottom.x - across.x * halfBottom, bottom.y - across.y * halfBottom};
  part.points[1] = {bottom.x + across.x * halfBottom, bottom.y + across.y * halfBottom};
  part.points[2] = {top.x + across.x * halfTop, top.y + across.y * halfTop};
  part.points[3] = {top.x - across.x * halfTop, top.y - across.y * halfTop};
  part.radius[0] = camera.pixels(kTorsoRounding);
  part.depth = 0.0f;
  part.colour = kShirt;
  return part;
}

double lowestPoint(const LegPose& leg) { return std::min(leg.ankle.up - kFootRadiusHeel, leg.toe.up - kFootRadiusToe); }

}  // namespace

Stage stageFor(int width, int height) {
  Stage stage;
  // Tall enough to read, with headroom for raised arms; narrow pictures
  // shrink the figure so it keeps some room to walk.
  stage.figureHeight = std::min(0.74f * height, 0.64f * width);
  stage.groundY = 0.93f * height;
  // An arm held straight out to the side reaches half a figure height from
  // the pelvis: the walk ends that far from the picture's edges.
  const float margin = std::max(0.22f * width, 0.5f * stage.figureHeight);
  stage.leftX = margin;
  stage.rightX = width - margin;
  return stage;
}

PosedFigure poseFigure(const PerformerMotion& motion, const Stage& stage) {
  const double amount = std::clamp(motion.walkAmount, 0.0, 1.0);
  // Index 0 is the left side, 1 the right; the arms, like the legs, swing
  // half a cycle apart.
  const double sideSign[2] = {-1.0, 1.0};
  const double phase[2] = {motion.walkPhase + kPi, motion.walkPhase};
  LegPose legs[2];
  poseLegs(motion.walkPhase, amount, legs);
  Arm arms[2];
  for (int s = 0; s < 2; ++s) {
    arms[s] = poseArm(sideSign[s], phase[s], amount, std::clamp(motion.armRaise[s], 0.0, 1.0),
                      std::clamp(motion.armRaisePlane[s], 0.0, 1.0));
  }

  Camera camera;
  camera.pelvisX = stage.leftX + (stage.rightX - stage.leftX) * std::clamp(motion.across, 0.0, 1.0);
  camera.groundY = stage.groundY;
  camera.scale = stage.figureHeight;
  camera.cosHeading = std::cos(motion.heading);
  camera.sinHeading = std::sin(motion.heading);
  camera.lift = -std::min(lowestPoint(legs[0]), lowestPoint(legs[1]));
  camera.lean = std::tan(kWalkLean * amount);

  PosedFigure figure;
  int next = 0;
  const auto add = [&](const BodyPart& part) { figure[next++] = part; };
  // Listed in the order that settles ties in depth: limbs in front of the
  // trunk, the head over its neck and hair.
  add(capsule(camera, BodyPartId::Pelvis, legs[0].hip, legs[1].hip, kPelvisRadius, kPelvisRadius, kTrousers));
  add(torso(camera));
  add(capsule(camera, BodyPartId::Neck, {0.0, kNeckBottom, 0.0}, {0.0, kNeckTop, 0.0}, kNeckRadius, kNeckRadius,
              kSkin));
  add(disc(camera, BodyPartId::Hair, {0.0, kHeadHeight + kHairUp, -kHairBack}, kHairRadius, kHair));
  add(disc(camera, BodyPartId::Head, {0.0, kHeadHeight, 0.0}, kHeadRadius, kSkin));
  const BodyPartId legIds[2][3] = {{BodyPartId::LeftThigh, BodyPartId::LeftShin, BodyPartId::LeftFoot},
                                   {BodyPartId::RightThigh, BodyPartId::RightShin, BodyPartId::RightFoot}};
  for (int s = 0; s < 2; ++s) {
    const LegPose& leg = legs[s];
    // The thigh is drawn from a little below the hip joint so its rounded
    // top meets the shirt's hem instead of bulging over it; the pelvis
    // fills in above.
    const Vec3 thighTop = leg.hip + (leg.knee + leg.hip * -1.0) * (kThighRadiusTop / kThighLength);
    add(capsule(camera, legIds[s][0], thighTop, leg.knee, kThighRadiusTop, kThighRadiusKnee, kTrousers));
    add(capsule(camera, legIds[s][1], leg.knee, leg.ankle, kShinRadiusKnee, kShinRadiusAnkle, kTrousers));
    add(capsule(camera, legIds[s][2], leg.ankle, leg.toe, kFootRadiusHeel, kFootRadiusToe, kShoes));
  }
  const BodyPartId armIds[2][3] = {{BodyPartId::LeftUpperArm, BodyPartId::LeftForearm, BodyPartId::LeftHand},
                                   {BodyPartId::RightUpperArm, BodyPartId::RightForearm, BodyPartId::RightHand}};
  for (int s = 0; s < 2; ++s) {
    const Arm& arm = arms[s];
    // Short sleeves: the upper arm wears the shirt.
    add(capsule(camera, armIds[s][0], arm.shoulder, arm.elbow, kUpperArmRadiusTop, kUpperArmRadiusElbow, kShirt));
    add(capsule(camera, armIds[s][1], arm.elbow, arm.wrist, kForearmRadiusElbow, kForearmRadiusWrist, kSkin));
    add(disc(camera, armIds[s][2], arm.hand, kHandRadius, kSkin));
  }

  std::stable_sort(figure.begin(), figure.end(),
                   [](const BodyPart& a, const BodyPart& b) { return a.depth < b.depth; });
  return figure;
}

}  // namespace vyxhost::performer
