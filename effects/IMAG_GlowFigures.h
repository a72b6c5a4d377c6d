#pragma once
#include "host/QuickstartEffect.h"

// Stand-in for the neon-outline effect: registers the effect's own nine
// parameters and draws the input unchanged until the framework exists.
class IMAG_GlowFigures : public ffglqs::Effect {
 public:
  IMAG_GlowFigures();
};
