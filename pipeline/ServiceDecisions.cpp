/*
 * Pure arithmetic with no state of its own: the caller keeps the write index and last time and
 * passes them in. Both size functions round, apply the smallest side and end in capPixels().
 */
#include "pipeline/ServiceDecisions.h"

#include <algorithm>
#include <cmath>

namespace pipeline {

namespace {

constexpr double kPreMinRows = 720.0;

// Both sides shrink by the square root of the excess, truncated.
Size capPixels(Size size, double cap) {
  // Multiplied as doubles, so large sides cannot overflow an int.
  const double pixels = static_cast<double>(size.width) * static_cast<double>(size.height);
  if (!(pixels > cap)) return size;
  // 3840 x 2160 against a cap of 2073600 is 4 times too many, so each side is halved to 1920 x
  // 1080.
  const double shrink = 1.0 / std::sqrt(pixels / cap);
  return {std::max(kMinServiceSide, static_cast<int>(size.width * shrink)),
          std::max(kMinServiceSide, static_cast<int>(size.height * shrink))};
}

}  // namespace

Size viewportFractionSize(int viewportWidth, int viewportHeight, float scale) {
  const Size size{std::max(kMinServiceSide, roundToInt(static_cast<float>(viewportWidth) * scale)),
                  std::max(kMinServiceSide, roundToInt(static_cast<float>(viewportHeight) * scale))};
  return capPixels(size, kServicePixelCap);
}

Size preSize(Size scaled, const PreSizeRule& rule) {
  if (rule.fixedWidth > 0)
    return {std::max(kMinServiceSide, rule.fixedWidth), std::max(kMinServiceSide, rule.fixedHeight)};
  const double rows = scaled.height;
  double factor = rule.scale;
  double height = rows * factor;
  // 1920 x 1080 at scale 0.5 would give 540 rows; the factor becomes 720 / 1080 and the size 1280
  // x 720.
  if (rows > kPreMinRows && height < kPreMinRows) {
    factor = kPreMinRows / rows;
    height = kPreMinRows;
  } else if (rows <= kPreMinRows && factor < 1.0) {
    // Small outputs: the pre-pass is already cheap at full size.
    factor = 1.0;
    height = rows;
  }
  const Size size{std::max(kMinServiceSide, roundToInt(factor * scaled.width)),
                  std::max(kMinServiceSide, roundToInt(height))};
  return capPixels(size, std::max(kMinPreBudget, rule.pixelBudget));
}

int echoSlotForBinding(int binding, int writeIndex, int count) {
  if (count <= 0) return 0;
  const int back = std::min(binding, count - 1);
  // writeIndex - 1 is the newest capture. The remainder can be negative in C++, hence the added
  // count: with 4 slots and writeIndex 0, binding 0 gives -1, then slot 3.
  return ((writeIndex - 1 - back) % count + count) % count;
}

float echoCaptureInterval(float delayParam, float defaultDelay) {
  // NaN is tested first because std::max would turn it into the floor instead of the default.
  return std::isnan(delayParam) ? defaultDelay : std::max(kMinEchoDelay, delayParam);
}

StateInterval nextStateInterval(double now, double lastTime, bool fresh) {
  // A host time that is not finite is time standing still: no reset, and the
  // clock keeps its last good reading.
  if (!std::isfinite(now)) return {kDefaultFrameDt, lastTime, false};
  const double gap = now - lastTime;
  // A negative lastTime means no reading yet. A gap of exactly kStateResetPause still counts as a
  // normal, clamped step.
  if (lastTime < 0.0 || fresh || gap < 0.0 || gap > kStateResetPause) return {kDefaultFrameDt, now, true};
  return {static_cast<float>(std::clamp(gap, kMinFrameDt, kMaxFrameDt)), now, false};
}

}  // namespace pipeline
