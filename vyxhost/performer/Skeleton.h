#pragma once
#include <array>

#include "vyxhost/performer/Choreography.h"
#include "vyxhost/performer/Rasteriser.h"

namespace vyxhost::performer {

// Where the figure stands in a picture of a given size, in pixels.
struct Stage {
  float figureHeight = 0;  // sole to crown, standing
  float groundY = 0;       // the row the soles rest on
  float leftX = 0;         // pelvis position at either end of the walk
  float rightX = 0;
};

Stage stageFor(int width, int height);

enum class BodyPartId {
  Pelvis,
  Torso,
  Neck,
  Hair,
  Head,
  LeftThigh,
  LeftShin,
  LeftFoot,
  RightThigh,
  RightShin,
  RightFoot,
  LeftUpperArm,
  LeftForearm,
  LeftHand,
  RightUpperArm,
  RightForearm,
  RightHand,
};
constexpr int kBodyPartCount = 17;

// One flat-coloured shape of the posed figure, in picture pixels.
struct BodyPart {
  enum class Shape { Capsule, Disc, RoundedQuad };
  BodyPartId id = BodyPartId::Pelvis;
  Shape shape = Shape::Disc;
  Vec2 points[4] = {};   // capsule: its two ends; disc: the centre; quad: the corners
  float radius[2] = {};  // capsule: at each end; disc: radius[0]; quad: corner rounding
  Colour colour;
  float depth = 0;  // towards the viewer, in figure heights
};

using PosedFigure = std::array<BodyPart, kBodyPartCount>;

// The articulated body (pelvis, spine, head, arms and legs of two segments
// each) posed by `motion`, projected orthographically onto `stage` and
// ordered back to front, so drawing in order hides what is behind.
PosedFigure poseFigure(const PerformerMotion& motion, const Stage& stage);

}  // namespace vyxhost::performer
