#pragma once

namespace vyxhost::performer {

// A point or direction on the body, in figure heights (sole to crown):
// `side` towards the figure's own right, `up` from the ground, `forward`
// the way it faces.
struct Vec3 {
  double side = 0, up = 0, forward = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.side + b.side, a.up + b.up, a.forward + b.forward}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.side - b.side, a.up - b.up, a.forward - b.forward}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.side * s, a.up * s, a.forward * s}; }

// Leg proportions, shared by the gait that places the feet and the body
// that draws the legs round them.
constexpr double kHipHeight = 0.51;  // standing, knees all but straight
constexpr double kHipSide = 0.052;
constexpr double kThighLength = 0.245, kThighRadiusTop = 0.062, kThighRadiusKnee = 0.048;
constexpr double kShinLength = 0.235, kShinRadiusKnee = 0.046, kShinRadiusAnkle = 0.033;
constexpr double kFootLength = 0.075, kFootRadiusHeel = 0.033, kFootRadiusToe = 0.025;

}  // namespace vyxhost::performer
