#include "pipeline/FrameDecisions.h"

#include <algorithm>
#include <cmath>

namespace pipeline {

namespace {

// Auto keeps full size until the budget scale drops below this, so outputs
// just above 4K do not pay for a blit that buys almost nothing.
constexpr double kAutoScaleThreshold = 0.92;
constexpr int kMinScaledSide = 16;
constexpr int kMinFieldHeight = 16;
// Fields taller than this many times their width are capped.
constexpr long long kMaxFieldAspect = 4;

}  // namespace

int roundToInt(double value) {
  constexpr double kLargest = 1.0e9;
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::round(std::clamp(value, -kLargest, kLargest)));
}

float renderScale(float renderScaleOption, int viewportWidth, int viewportHeight) {
  // The option is compared as a rounded float: no integer conversion, so NaN
  // and huge values simply fall through to Auto.
  const float option = std::isfinite(renderScaleOption) ? std::round(renderScaleOption) : 0.0f;
  if (option == 1.0f) return 1.0f;
  if (option == 2.0f) return 0.75f;
  if (option == 3.0f) return 0.5f;

  const double pixels = static_cast<double>(viewportWidth) * static_cast<double>(viewportHeight);
  if (!(pixels > 1.0)) return 1.0f;
  const double scale = std::sqrt(kAutoPixelBudget / pixels);
  return scale < kAutoScaleThreshold ? static_cast<float>(scale) : 1.0f;
}

Size scaledSize(int viewportWidth, int viewportHeight, float scale) {
  const float width = static_cast<float>(viewportWidth) * scale;
  const float height = static_cast<float>(viewportHeight) * scale;
  return {std::max(kMinScaledSide, roundToInt(width)), std::max(kMinScaledSide, roundToInt(height))};
}

int fieldHeightFor(std::uint32_t viewportWidth, std::uint32_t viewportHeight) {
  const double width = std::max<double>(1.0, viewportWidth);
  const double height = std::max<double>(1.0, viewportHeight);
  return std::max(kMinFieldHeight, roundToInt(height * kFieldWidth / width));
}

Size fieldSizeFor(std::uint32_t viewportWidth, std::uint32_t viewportHeight, int maxTextureSize) {
  Size size{kFieldWidth, fieldHeightFor(viewportWidth, viewportHeight)};
  // Every ordinary layer, portrait ones included, gets the full 480-wide
  // fields: the blurs count in field texels, so smaller fields would widen
  // the outlines. Only a layer taller than four times its width (a strip a
  // few pixels wide asked for 480 x 36,480) would get thousands of rows for
  // nothing it can show; its fields stop at that height, or at the driver's
  // largest texture when that is smaller.
  long long tallest = kMaxFieldAspect * kFieldWidth;
  if (maxTextureSize > 0) tallest = std::min<long long>(tallest, maxTextureSize);
  if (size.height > tallest) {
    // Both sides shrink by the same factor, so the fields keep the aspect.
    const double shrink = static_cast<double>(tallest) / size.height;
    size.width = std::max(1, roundToInt(kFieldWidth * shrink));
    size.height = static_cast<int>(tallest);
  }
  if (maxTextureSize > 0) size.width = std::min(size.width, maxTextureSize);
  return size;
}

bool bigOutput(bool useGenericInertia, Size scaled) {
  return useGenericInertia && static_cast<double>(scaled.width) * static_cast<double>(scaled.height) > kBigOutputPixels;
}

Size compactStabSize(Size field) {
  return {kCompactTexelsPerField * field.width, kCompactTexelsPerField * field.height};
}

bool compactStabPays(Size field, Size stab, int maxTextureSize) {
  if (field.width <= 0 || field.height <= 0 || stab.width <= 0 || stab.height <= 0) return false;
  const Size compact = compactStabSize(field);
  if (maxTextureSize > 0 && (compact.width > maxTextureSize || compact.height > maxTextureSize)) return false;
  const double compactTexels = static_cast<double>(compact.width) * static_cast<double>(compact.height);
  const double fullTexels = static_cast<double>(stab.width) * static_cast<double>(stab.height);
  return 4.0 * compactTexels <= 3.0 * fullTexels;
}

FrameInterval nextFrameInterval(double now, double lastTime) {
  if (!std::isfinite(now)) return {kDefaultFrameDt, lastTime};
  if (lastTime < 0.0 || lastTime >= now) return {kDefaultFrameDt, now};
  return {static_cast<float>(std::clamp(now - lastTime, kMinFrameDt, kMaxFrameDt)), now};
}

float advanceBarClock(BarClock& clock, float barPhase) {
  if (!std::isfinite(barPhase)) return clock.barCount + clock.lastBarPhase;
  if (clock.lastBarPhase - 0.5f > barPhase) clock.barCount += 1.0f;
  clock.lastBarPhase = barPhase;
  return clock.barCount + barPhase;
}

float blendFloor(float edgeSmooth, float frameDt) {
  // A negative base would make a fractional power NaN.
  const double retained = std::max(0.0, 0.9 * static_cast<double>(edgeSmooth));
  return static_cast<float>(1.0 - std::pow(retained, 60.0 * static_cast<double>(frameDt)));
}

float decayPerFrame(float decayPer60, float frameDt) {
  const double decay = std::clamp(static_cast<double>(decayPer60), 0.0, 0.999);
  return static_cast<float>(std::pow(decay, 60.0 * static_cast<double>(frameDt)));
}

}  // namespace pipeline
