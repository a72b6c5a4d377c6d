#pragma once
// The keys as the plug-in's mask extraction sees them, on the host's side:
// the dark-figure key vyxhost makes before the plug-in, and how much of a
// picture a key covers, for the hint after a render.
#include "vyxhost/Image.h"

namespace vyxhost {

// Luma keys count a pixel as figure from this far either side of the threshold.
constexpr float kLumaKeySoftness = 0.04f;

// The luma key turned round, for a dark figure on a light ground: what the
// luma key leaves out is the figure. Each pixel's alpha becomes its alpha
// times 1 - smoothstep(threshold - 0.04, threshold + 0.04, luma) of its
// straight colour (Rec. 601 weights), and its colour is premultiplied again
// by the new alpha.
void keyDarkFigure(Image& premultiplied, float threshold);

enum class KeyUsed { Alpha, Luma, WholeFrame };

// The share of the picture's pixels the key counts as more than half figure.
// Samples every other pixel of every other row: a hint needs no more.
double keyCoverage(const Image& premultiplied, KeyUsed key, float lumaThreshold);

}  // namespace vyxhost
