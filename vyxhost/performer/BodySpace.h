#pragma once
#include <algorithm>

namespace vyxhost::performer {

constexpr double kPi = 3.14159265358979323846;

// 0 below edge0, 1 above edge1, a smooth S between.
inline double smoothstep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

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
