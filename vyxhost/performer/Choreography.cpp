#include "vyxhost/performer/Choreography.h"

#include <algorithm>
#include <cmath>

namespace vyxhost::performer {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Fraction of a walk spent speeding up (and again slowing down) at its ends.
constexpr double kRampFraction = 0.15;

double smoothstep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Rises over [start, start + ramp], holds, falls over [end - ramp, end].
double bump(double x, double start, double end, double ramp) {
  return smoothstep(start, start + ramp, x) * (1.0 - smoothstep(end - ramp, end, x));
}

struct WalkProgress {
  double covered;  // fraction of the walk's distance, 0..1
  double speed;    // fraction of the top speed, 0..1
};

// A trapezoidal speed profile: constant speed in the middle, even
// acceleration at both ends, so starting and stopping look weighted.
WalkProgress walkProgress(double u) {
  const double topSpeed = 1.0 / (1.0 - kRampFraction);
  if (u < kRampFraction)
    return {topSpeed * u * u / (2.0 * kRampFraction), u / kRampFraction};
  if (u > 1.0 - kRampFraction) {
    const double left = 1.0 - u;
    return {1.0 - topSpeed * left * left / (2.0 * kRampFraction), left / kRampFraction};
  }
  return {topSpeed * (u - kRampFraction / 2.0), 1.0};
}

PerformerMotion walk(double u, bool towardsRight, double stageWidthInFigureHeights) {
  const WalkProgress progress = walkProgress(u);
  PerformerMotion motion;
  motion.across = towardsRight ? progress.covered : 1.0 - progress.covered;
  motion.heading = towardsRight ? kPi / 2.0 : -kPi / 2.0;
  motion.walkPhase =
      2.0 * kPi * progress.covered * stageWidthInFigureHeights / kStrideLength;
  motion.walkAmount = progress.speed;
  // The arm on the viewer's side (right when facing right) rises forward.
  const int nearArm = towardsRight ? 1 : 0;
  motion.armRaise[nearArm] = bump(u, 0.35, 0.75, 0.12);
  motion.armRaisePlane[nearArm] = 0.0;
  return motion;
}

PerformerMotion turn(double u, bool atRightEnd) {
  PerformerMotion motion;
  motion.across = atRightEnd ? 1.0 : 0.0;
  const double swing = kPi * smoothstep(0.0, 1.0, u);
  motion.heading = atRightEnd ? kPi / 2.0 - swing : -kPi / 2.0 + swing;
  // Both arms go up sideways while the figure faces the viewer.
  for (int arm = 0; arm < 2; ++arm) {
    motion.armRaise[arm] = bump(u, 0.1, 0.9, 0.3);
    motion.armRaisePlane[arm] = 1.0;
  }
  return motion;
}

}  // namespace

PerformerMotion motionAt(double seconds, double stageWidthInFigureHeights) {
  if (!std::isfinite(seconds)) seconds = 0.0;
  double t = std::fmod(seconds, kRoutineSeconds);
  if (t < 0.0) t += kRoutineSeconds;
  const double half = kWalkSeconds + kTurnSeconds;
  const bool secondHalf = t >= half;
  if (secondHalf) t -= half;
  // First half: walk right, turn at the right end; second half: the mirror.
  if (t < kWalkSeconds) return walk(t / kWalkSeconds, !secondHalf, stageWidthInFigureHeights);
  return turn((t - kWalkSeconds) / kTurnSeconds, !secondHalf);
}

}  // namespace vyxhost::performer
