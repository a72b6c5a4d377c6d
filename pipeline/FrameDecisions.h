#pragma once
// The frame driver's decisions as plain functions of numbers: render scale,
// output and field sizes, the frame interval and the bar clock. None of them
// touches GL or the parameter objects, so each can be checked by a table.
#include <cstdint>

namespace pipeline {

// Output sizes at or below this many pixels render at full size under Auto;
// above 8,294,400 / 0.92^2 (about 9.8 million) the main pass renders a
// 3840 x 2160 pixel budget and is stretched up by the blit.
constexpr double kAutoPixelBudget = 8294400.0;
// A scale this close to 1 counts as full size everywhere.
constexpr float kFullScale = 0.999f;
// Analysis fields are this wide whatever the output size.
constexpr int kFieldWidth = 480;
// Above this many scaled output pixels the inertia low-pass runs once per
// frame at field size instead of nine taps per output pixel.
constexpr double kBigOutputPixels = 4000000.0;
// The frame interval when time stands still, goes back or is unknown.
constexpr float kDefaultFrameDt = 1.0f / 60.0f;
// A measured frame interval is held to this range (240 to 15 frames a second).
constexpr double kMinFrameDt = 1.0 / 240.0;
constexpr double kMaxFrameDt = 1.0 / 15.0;

// Rounds half away from zero into an int without ever converting a value
// that does not fit (sizes from absurd viewports stay defined); NaN gives 0.
int roundToInt(double value);

struct Size {
  int width = 0;
  int height = 0;
};

// "Render_Scale" option value (0 Auto, 1 Full, 2 75%, 3 50%) and the output
// viewport to a render scale. A missing parameter is passed as 0; a value
// that is not finite counts as Auto.
float renderScale(float renderScaleOption, int viewportWidth, int viewportHeight);

// True when `scale` is below full size, i.e. the main pass needs an own target.
inline bool isScaledDown(float scale) { return scale < kFullScale; }

// The viewport times `scale`, each side rounded half away from zero and at
// least 16 pixels.
Size scaledSize(int viewportWidth, int viewportHeight, float scale);

// Height of the analysis fields for the plug-in viewport: 480 wide with the
// viewport's aspect, at least 16 high.
int fieldHeightFor(std::uint32_t viewportWidth, std::uint32_t viewportHeight);

// Size of the analysis fields: 480 x fieldHeightFor(), both sides shrunk by
// one factor where the height would exceed four times the width (1920) or
// the driver's largest texture (strips far taller than wide), and no side
// above the latter. maxTextureSize <= 0: unknown.
Size fieldSizeFor(std::uint32_t viewportWidth, std::uint32_t viewportHeight, int maxTextureSize);

bool bigOutput(bool useGenericInertia, Size scaled);

// The mask and motion fields read two bilinear taps per field texel along
// each axis, so they need four texels of the stabilised picture per field
// texel and axis. Kept in that compact layout, the stabilisation computes only
// those.
constexpr int kCompactTexelsPerField = 4;
Size compactStabSize(Size field);
// The compact layout fits the driver and holds at most three quarters of the
// full layout's texels (inputs well above four times the field width, such as
// 4K); below that the full layout costs about the same.
bool compactStabPays(Size field, Size stab, int maxTextureSize);

// Clamped frame interval from the host clock. `lastTime` < 0 means no
// previous frame. A host time that is not finite is time standing still: the
// interval is 1/60 and `lastTime` stays as it was.
struct FrameInterval {
  float dt = kDefaultFrameDt;
  double lastTime = -1.0;
};
FrameInterval nextFrameInterval(double now, double lastTime);

// Counts bar wraps so the bar clock keeps rising across bars: a phase that
// falls by more than half a bar since the last frame starts a new bar.
struct BarClock {
  float barCount = 0.0f;
  float lastBarPhase = 0.0f;
};
// Advances `clock` with this frame's bar phase and returns the frame's
// beatClock. A phase that is not finite leaves the clock as it was.
float advanceBarClock(BarClock& clock, float barPhase);

// Blend floor of the temporal edge smoothing for "Edge_Smooth" `edgeSmooth`:
// the retained fraction (0.9 x edgeSmooth) per 1/60 s, whatever the frame rate.
float blendFloor(float edgeSmooth, float frameDt);

// Per-frame decay of a trail whose decay per 1/60 s is `decayPer60`
// (clamped to 0..0.999).
float decayPerFrame(float decayPer60, float frameDt);

}  // namespace pipeline
