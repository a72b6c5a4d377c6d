/*
 * Draws one picture of the figure for a given moment. The picture size fixes the stage, and the
 * time and walking room fix the motion. The pose built from them comes back as flat shapes sorted
 * back to front, so the loop must paint them in that order.
 */
#include "vyxhost/performer/Performer.h"

#include <algorithm>

#include "vyxhost/performer/Choreography.h"
#include "vyxhost/performer/Rasteriser.h"
#include "vyxhost/performer/Skeleton.h"

namespace vyxhost::performer {
namespace {

void drawPart(Image& image, const BodyPart& part) {
  switch (part.shape) {
    case BodyPart::Shape::Capsule:
      fillCapsule(image, part.points[0], part.points[1], part.radius[0], part.radius[1], part.colour);
      break;
    case BodyPart::Shape::Disc: fillDisc(image, part.points[0], part.radius[0], part.colour); break;
    case BodyPart::Shape::RoundedQuad: {
      const Vec2 corners[4] = {part.points[0], part.points[1], part.points[2], part.points[3]};
      fillRoundedQuad(image, corners, part.radius[0], part.colour);
      break;
    }
  }
}

}  // namespace

void drawPerformer(double seconds, int width, int height, Image& frame) {
  if (frame.width != width || frame.height != height ||
      frame.rgba.size() != static_cast<std::size_t>(width) * height * 4)
    frame.resize(width, height);
  else
    std::fill(frame.rgba.begin(), frame.rgba.end(), 0);
  const Stage stage = stageFor(width, height);
  // Walking room in figure heights: at 1280x720 it is 716.8 / 532.8, about 1.35. A figure of zero
  // height gives 0 instead of a division by zero.
  const double stageWidth = stage.figureHeight > 0.0f ? (stage.rightX - stage.leftX) / stage.figureHeight : 0.0;
  for (const BodyPart& part : poseFigure(motionAt(seconds, stageWidth), stage)) drawPart(frame, part);
}

}  // namespace vyxhost::performer
