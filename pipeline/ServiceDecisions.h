#pragma once
// Sizes and clocks of the optional services (echo history, pre-pass, state
// passes) as plain functions of numbers, so each can be checked by a table.
#include "pipeline/FrameDecisions.h"

namespace pipeline {

// Echo frames and state memory never hold more pixels than a 1920 x 1080 picture.
constexpr double kServicePixelCap = 2073600.0;
// A pre-pass budget below this many pixels is raised to it.
constexpr double kMinPreBudget = 4096.0;
// Smallest side of an echo, pre or state target.
constexpr int kMinServiceSide = 8;
// A pause longer than this refills every echo slot with the current frame.
constexpr double kEchoRefillPause = 1.5;
// The "Delay" parameter never captures more often than this.
constexpr float kMinEchoDelay = 0.02f;
// A pause longer than this clears the state memory.
constexpr double kStateResetPause = 1.0;

// The host viewport times `scale`, at least 8 a side, shrunk to the pixel cap
// (echo and state targets).
Size viewportFractionSize(int viewportWidth, int viewportHeight, float scale);

// How the pre-pass target is sized from the scaled output.
struct PreSizeRule {
  float scale = 0.5f;
  double pixelBudget = 1036800.0;
  int fixedWidth = 0;  // > 0: this size, whatever the output
  int fixedHeight = 0;
};
// Tall outputs draw at least 720 rows, outputs up to 720 rows at full size;
// then the budget shrinks both sides.
Size preSize(Size scaled, const PreSizeRule& rule);

// The echo slot bound as echoTex<binding>: 0 is the newest capture, and
// bindings past the oldest repeat the oldest.
int echoSlotForBinding(int binding, int writeIndex, int count);

// Seconds between echo captures: the effect's "Delay" parameter (NaN when it
// has none) with its floor, else the effect's own setting.
float echoCaptureInterval(float delayParam, float defaultDelay);

// The state memory's clock for one frame. `fresh`: the memory was just made.
struct StateInterval {
  float dt = kDefaultFrameDt;
  double lastTime = -1.0;
  bool reset = false;  // the memory starts again from transparent black
};
StateInterval nextStateInterval(double now, double lastTime, bool fresh);

}  // namespace pipeline
