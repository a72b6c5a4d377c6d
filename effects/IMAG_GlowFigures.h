#pragma once
#include "framework/FXBase.h"

extern const char kGlowFiguresFS[];  // the effect's utility block and main

// The figure's outline as glowing neon lines, repeated in a grid of cells,
// with a hue that steps forward on every bar. Everything else (motion reveal,
// inertia, the studio look, debris, edge smoothing, render scale) comes from
// FXBase.
class IMAG_GlowFigures : public FXBase {
 public:
  IMAG_GlowFigures();
  ~IMAG_GlowFigures() override = default;
};
