#pragma once

namespace vyxhost::performer {

// What the performer is doing at one moment, free of any picture size.
struct PerformerMotion {
  double across = 0.5;      // pelvis position across the stage, 0 = left end, 1 = right end
  double heading = 0.0;     // radians: 0 faces the viewer, +pi/2 faces right, -pi/2 faces left
  double walkPhase = 0.0;   // radians through the walk cycle (one cycle = two steps)
  double walkAmount = 0.0;  // 0 standing still .. 1 full stride at full speed
  // How far each arm is raised (0 hanging .. 1 fully up), and in which plane
  // (0 straight forward, 1 out to the side). Index 0 is the left arm, 1 the right.
  double armRaise[2] = {0.0, 0.0};
  double armRaisePlane[2] = {0.0, 0.0};
};

// Stride in figure heights: the walk cycle advances with the distance
// walked, so the planted foot does not visibly skate.
constexpr double kStrideLength = 0.7;

// The routine repeats every kRoutineSeconds: walk right across the stage in
// profile, stop and turn round through facing the viewer with both arms
// raised, walk back left, turn again. Turning begins as the walk slows and
// ends as the next gets going, so the figure is never still for long.
// Mid-walk the arm nearer the viewer rises forward, so an arm goes up every
// few seconds.
constexpr double kWalkSeconds = 3.5;
constexpr double kTurnSeconds = 1.5;
constexpr double kRoutineSeconds = 2.0 * (kWalkSeconds + kTurnSeconds);

// The motion at time `seconds` (any value; the routine repeats, negative
// times included). `stageWidthInFigureHeights` converts the distance walked
// into strides.
PerformerMotion motionAt(double seconds, double stageWidthInFigureHeights);

}  // namespace vyxhost::performer
