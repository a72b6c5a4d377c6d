#include "vyxhost/performer/Choreography.h"

#include <algorithm>
#include <cmath>

#include "vyxhost/performer/BodySpace.h"

namespace vyxhost::performer {
namespace {

// Fraction of a walk spent speeding up (and again slowing down) at its ends.
constexpr double kRampFraction = 0.15;
// How long before a walk ends the turn begins, and after the next starts it ends.
constexpr double kTurnOverlap = 0.35;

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
  if (u < kRampFraction) return {topSpeed * u * u / (2.0 * kRampFraction), u / kRampFraction};
  if (u > 1.0 - kRampFraction) {
    const double left = 1.0 - u;
    return {1.0 - topSpeed * left * left / (2.0 * kRampFraction), left / kRampFraction};
  }
  return {topSpeed * (u - kRampFraction / 2.0), 1.0};
}

// Heading through one turn, `u` from 0 to 1: from facing the end it walked
// to, through facing the viewer, to facing back the way it came.
double turnHeading(double u, bool atRightEnd) {
  const double swing = kPi * smoothstep(0.0, 1.0, u);
  return atRightEnd ? kPi / 2.0 - swing : -kPi / 2.0 + swing;
}

}  // namespace

PerformerMotion motionAt(double seconds, double stageWidthInFigureHeights) {
  if (!std::isfinite(seconds)) seconds = 0.0;
  double t = std::fmod(seconds, kRoutineSeconds);
  if (t < 0.0) t += kRoutineSeconds;
  const double half = kWalkSeconds + kTurnSeconds;
  // First half: walk right, stand at the right end; second half: the mirror.
  const bool secondHalf = t >= half;
  const bool towardsRight = !secondHalf;
  const double local = secondHalf ? t - half : t;

  PerformerMotion motion;
  motion.heading = towardsRight ? kPi / 2.0 : -kPi / 2.0;
  if (local < kWalkSeconds) {
    const double u = local / kWalkSeconds;
    const WalkProgress progress = walkProgress(u);
    motion.across = towardsRight ? progress.covered : 1.0 - progress.covered;
    motion.walkPhase = 2.0 * kPi * progress.covered * stageWidthInFigureHeights / kStrideLength;
    motion.walkAmount = progress.speed;
    // The arm on the viewer's side (right when facing right) rises forward.
    const int nearArm = towardsRight ? 1 : 0;
    motion.armRaise[nearArm] = bump(u, 0.35, 0.75, 0.12);
    motion.armRaisePlane[nearArm] = 0.0;
  } else {
    motion.across = towardsRight ? 1.0 : 0.0;
    // Both arms go up sideways while the figure stands facing the viewer.
    const double u = (local - kWalkSeconds) / kTurnSeconds;
    for (int arm = 0; arm < 2; ++arm) {
      motion.armRaise[arm] = bump(u, 0.02, 0.98, 0.35);
      motion.armRaisePlane[arm] = 1.0;
    }
  }

  // Each turn starts while the walk slows down and ends once the next walk
  // is under way, so the figure is never quite still. The second turn runs
  // on past the end of the routine into the start of the next.
  const double turnLength = kTurnSeconds + 2.0 * kTurnOverlap;
  for (double candidate : {t, t + kRoutineSeconds}) {
    for (int turn = 0; turn < 2; ++turn) {
      const double u = (candidate - (turn * half + kWalkSeconds - kTurnOverlap)) / turnLength;
      if (u >= 0.0 && u <= 1.0) motion.heading = turnHeading(u, turn == 0);
    }
  }
  return motion;
}

}  // namespace vyxhost::performer
