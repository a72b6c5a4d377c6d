/*
 * Keeps a ring of past input pictures, each with the host time it was taken. ensure() has to make
 * the slots before capture() can write them; until then ready() is false and capture() returns at
 * once. Both bound lookups pick their slot from the same writeIndex and count, so a texture and
 * its age stay matched.
 */
#include "pipeline/EchoHistoryPass.h"

#include <algorithm>
#include <cmath>

#include "pipeline/PassSetUp.h"
#include "pipeline/ServiceDecisions.h"
#include "pipeline/TemporalPair.h"

namespace pipeline {

namespace {
constexpr GLuint kEchoInputUnit = 0;
// The current input: the host's 8-bit picture or its stabilised copy.
constexpr PassSampler kEchoCaptureSamplers[] = {{"inputTexture", kEchoInputUnit, GL_RGBA8}};
}  // namespace

bool EchoHistoryPass::build(const PassBuildContext& context) {
  // No echoes counts as success, since the pipeline stops building at the first pass that returns
  // false.
  if (context.switches.echo.count <= 0) return true;
  if (!buildFieldProgram(program, context.sources.echo)) return false;
  setSamplerUnitsOnce(program, kEchoCaptureSamplers);
  ffglex::resolveUniforms(program, {{uniforms.maxUV, "maxUV"}});
  return true;
}

bool EchoHistoryPass::ensure(int newWidth, int newHeight, int newCount) {
  newCount = std::clamp(newCount, 0, kMaxSlots);
  if (newWidth == slotWidth && newHeight == slotHeight && newCount == count && slots[0].exists()) return true;
  releaseSlots();
  for (int slot = 0; slot < newCount; ++slot) {
    if (!slots[static_cast<std::size_t>(slot)].allocate(newWidth, newHeight, GL_RGBA8)) {
      releaseSlots();
      return false;
    }
    // A slot is bound before it is first written when a capture is skipped.
    clearToTransparent(slots[static_cast<std::size_t>(slot)]);
  }
  count = newCount;
  // A count of 0 leaves the size at 0, so ready() stays false and capture() never reaches the
  // modulo by count.
  slotWidth = newCount > 0 ? newWidth : 0;
  slotHeight = newCount > 0 ? newHeight : 0;
  writeIndex = 0;
  // lastCapture survives a resize, so without this flag the interval test could leave the new
  // slots transparent.
  refillPending = true;
  return count > 0;
}

void EchoHistoryPass::capture(ffglex::FullscreenQuad& quad, const Inputs& inputs) {
  // A host time that is not finite would stamp every later age as unknown.
  if (!ready() || !std::isfinite(inputs.now)) return;
  const double elapsed = inputs.now - lastCapture;
  const bool refill = refillPending || lastCapture < 0.0 || elapsed < 0.0 || elapsed > kEchoRefillPause;
  if (!refill && elapsed < inputs.interval) return;
  if (refill) {
    // Every slot gets the same picture and time, so none still holds a picture from before the
    // pause.
    for (int slot = 0; slot < count; ++slot) drawInto(quad, slot, inputs);
    writeIndex = 0;
  } else {
    drawInto(quad, writeIndex, inputs);
    // With count 3, the captures after a refill write slots 0, 1, 2, then 0 again.
    writeIndex = (writeIndex + 1) % count;
  }
  // The next interval runs from the actual capture: with frames 0.04 s apart and an interval of
  // 0.1, captures come every 0.12 s.
  lastCapture = inputs.now;
  refillPending = false;
}

void EchoHistoryPass::drawInto(ffglex::FullscreenQuad& quad, int slot, const Inputs& inputs) {
  ScopedTargetPass pass(program, slots[static_cast<std::size_t>(slot)]);
  ScopedUnitTexture input(kEchoInputUnit, inputs.input);
  uniforms.maxUV.set(inputs.maxUV.x, inputs.maxUV.y);
  quad.draw();
  captureTime[static_cast<std::size_t>(slot)] = inputs.now;
}

GLuint EchoHistoryPass::boundTexture(int binding) const {
  return slots[static_cast<std::size_t>(echoSlotForBinding(binding, writeIndex, count))].texture();
}

float EchoHistoryPass::boundAge(int binding, double now) const {
  const double age = now - captureTime[static_cast<std::size_t>(echoSlotForBinding(binding, writeIndex, count))];
  return age > 0.0 ? static_cast<float>(age) : 0.0f;
}

void EchoHistoryPass::releaseSlots() {
  for (ffglex::RenderTarget& slot : slots) slot.release();
  count = 0;
  slotWidth = slotHeight = 0;
  writeIndex = 0;
}

void EchoHistoryPass::release() {
  program.release();
  uniforms = {};
  releaseSlots();
  // A negative time makes the first capture after a release a refill.
  lastCapture = -1.0;
  refillPending = false;
}

}  // namespace pipeline
