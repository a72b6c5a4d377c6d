#pragma once
#include "vyxhost/Image.h"

namespace vyxhost::performer {

// Draws the built-in performer as it is `seconds` into its routine over a
// fully transparent `frame`, which is resized to width x height. The picture
// depends on the time and the size only.
void drawPerformer(double seconds, int width, int height, Image& frame);

}  // namespace vyxhost::performer
