#include "vyxhost/performer/Gait.h"

#include <algorithm>
#include <cmath>

#include "vyxhost/performer/Choreography.h"

namespace vyxhost::performer {
namespace {

constexpr double kStanceFraction = 0.6;  // of each foot's cycle spent on the ground
constexpr double kFootLift = 0.05;       // highest the ankle rises in swing
// The stance knee stays a little bent while walking, which keeps the
// pelvis from bobbing as much as stiff legs would make it.
constexpr double kWalkingHipDrop = 0.015;
constexpr double kHeelRiseStart = 0.3;  // cycle fraction where the heel starts to come up
constexpr double kRolledPitch = -0.55;  // the foot on its toes as it leaves the ground
constexpr double kLegReach = 0.995 * (kThighLength + kShinLength);

struct FootTarget {
  double forward = 0;  // ankle ahead of the hip
  double up = 0;       // ankle above the ground
  double pitch = 0;    // toe up from level, radians
};

// A foot on the ground rests on its heel and toe discs; rolling onto its
// toes it pivots about the toe disc, which stays where it is.
double flatPitch() { return -std::asin((kFootRadiusHeel - kFootRadiusToe) / kFootLength); }
double ankleUpOnToes(double pitch) { return kFootRadiusToe - kFootLength * std::sin(pitch); }
double ankleShiftOnToes(double pitch) { return kFootLength * (std::cos(flatPitch()) - std::cos(pitch)); }

// A planted foot moves back under the walker exactly as fast as the body
// goes forward, since the cycle advances with the distance walked: one
// stride per cycle. In swing it arcs forward to the next footfall.
FootTarget footTarget(double cycle) {
  const double reach = kStrideLength * kStanceFraction / 2.0;
  FootTarget foot;
  if (cycle < kStanceFraction) {
    // Late in stance the heel comes up and the foot rolls onto its toes.
    const double roll = smoothstep(kHeelRiseStart, kStanceFraction, cycle);
    foot.pitch = flatPitch() + (kRolledPitch - flatPitch()) * roll;
    foot.up = ankleUpOnToes(foot.pitch);
    foot.forward = reach - kStrideLength * cycle + ankleShiftOnToes(foot.pitch);
  } else {
    // From rest to rest over the ground, not relative to the hips, so the
    // foot lifts off and lands without a skid.
    const double s = (cycle - kStanceFraction) / (1.0 - kStanceFraction);
    const double arc = std::sin(kPi * s);
    const double travelled = 0.5 - 0.5 * std::cos(kPi * s);
    const double fade = (1.0 - s) * (1.0 - s);
    foot.forward = reach + kStrideLength * (travelled - cycle) + ankleShiftOnToes(kRolledPitch) * (1.0 - travelled);
    foot.up = kFootRadiusHeel + (ankleUpOnToes(kRolledPitch) - kFootRadiusHeel) * fade + kFootLift * arc;
    // The toes trail as the foot leaves and come up a little before it lands.
    foot.pitch = flatPitch() + (kRolledPitch - flatPitch()) * fade + 0.2 * arc * s;
  }
  return foot;
}

// Starting and stopping, the feet draw together under the hips.
FootTarget blended(const FootTarget& walking, double blend) {
  FootTarget foot;
  foot.forward = walking.forward * blend;
  foot.up = kFootRadiusHeel + (walking.up - kFootRadiusHeel) * blend;
  foot.pitch = flatPitch() + (walking.pitch - flatPitch()) * blend;
  return foot;
}

// Knee from hip and ankle with a thigh and a shin of fixed lengths, bending
// forward; an ankle out of reach is pulled in along the line to the hip.
LegPose solveLeg(Vec3 hip, Vec3 ankleTarget, double pitch) {
  const double df = ankleTarget.forward - hip.forward;
  const double du = ankleTarget.up - hip.up;
  const double target = std::max(1e-9, std::hypot(df, du));
  const double reach =
      std::clamp(target, std::fabs(kThighLength - kShinLength) + 1e-6, kThighLength + kShinLength - 1e-6);
  const double vf = df / target, vu = du / target;
  const double hipAngle = std::acos(std::clamp(
      (kThighLength * kThighLength + reach * reach - kShinLength * kShinLength) / (2.0 * kThighLength * reach), -1.0,
      1.0));
  // Turning the hip-to-ankle line towards `forward` puts the knee in front.
  const double c = std::cos(hipAngle), s = std::sin(hipAngle);
  const Vec3 thigh = {0.0, vf * s + vu * c, vf * c - vu * s};
  LegPose leg;
  leg.hip = hip;
  leg.knee = hip + thigh * kThighLength;
  leg.ankle = hip + Vec3{0.0, vu, vf} * reach;
  leg.toe = leg.ankle + Vec3{0.0, std::sin(pitch), std::cos(pitch)} * kFootLength;
  return leg;
}

}  // namespace

void poseLegs(double walkPhase, double walkAmount, LegPose (&legs)[2]) {
  const double amount = std::clamp(walkAmount, 0.0, 1.0);
  const double blend = smoothstep(0.0, 0.6, amount);
  const double cycles = std::isfinite(walkPhase) ? walkPhase / (2.0 * kPi) : 0.0;
  FootTarget feet[2];
  double hipHeight = kHipHeight - kWalkingHipDrop * blend;
  for (int side = 0; side < 2; ++side) {
    // The left foot is half a cycle behind the right.
    const double shifted = cycles + (side == 0 ? 0.5 : 0.0);
    feet[side] = blended(footTarget(shifted - std::floor(shifted)), blend);
    // The pelvis sits no higher than both legs reach; counting the foot in
    // swing too lets the pelvis sink smoothly as it comes down to land.
    const double forward = std::min(std::fabs(feet[side].forward), kLegReach);
    hipHeight = std::min(hipHeight, feet[side].up + std::sqrt(kLegReach * kLegReach - forward * forward));
  }
  for (int side = 0; side < 2; ++side) {
    const double sideSign = side == 0 ? -1.0 : 1.0;
    const Vec3 hip = {sideSign * kHipSide, kHipHeight, 0.0};
    // Hips stay at kHipHeight, so the feet end up above the ground by as
    // much as the pelvis has to come down; grounding the body takes it back.
    const Vec3 ankle = {sideSign * kHipSide, feet[side].up + (kHipHeight - hipHeight), feet[side].forward};
    legs[side] = solveLeg(hip, ankle, feet[side].pitch);
  }
}

}  // namespace vyxhost::performer
