#pragma once
#include "vyxhost/performer/BodySpace.h"

namespace vyxhost::performer {

struct LegPose {
  Vec3 hip, knee, ankle, toe;
};

// Both legs (index 0 left, 1 right) at `walkPhase` radians through the walk
// cycle with `walkAmount` (0 standing .. 1 full stride). The hips are placed
// at kHipHeight; where the legs need the pelvis lower, the feet come out
// that much above the ground, so setting the body's lowest point on the
// ground makes it bob as a walker does.
void poseLegs(double walkPhase, double walkAmount, LegPose (&legs)[2]);

}  // namespace vyxhost::performer
