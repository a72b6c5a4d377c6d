/*
 * Keeps a trail across frames in a pair of targets, reading the newest entry while writing the
 * next. ensure() comes before draw(), since it builds the program and sizes the pair; draw() ends
 * by flipping the pair, so revealField() then gives the picture just drawn.
 */
#include "pipeline/RevealHistoryPass.h"

namespace pipeline {

namespace {

constexpr GLuint kThisFrameUnit = 0;
constexpr GLuint kLastFrameUnit = 1;
constexpr GLuint kTrailUnit = 2;
// The stabilised frames are 8-bit, and so is the trail.
constexpr PassSampler kRevealSamplers[] = {
    {"curTex", kThisFrameUnit, GL_RGBA8}, {"prevTex", kLastFrameUnit, GL_RGBA8}, {"histTex", kTrailUnit, GL_RGBA8}};

}  // namespace

RevealHistoryProgram::RevealHistoryProgram(const char* name) : FieldProgram(name, kRevealSamplers) {}

void RevealHistoryProgram::resolveUniforms(const ffglex::ShaderProgram& program) {
  ffglex::resolveUniforms(
      program, {{uniforms.texel, "texel"}, {uniforms.thr, "thr"}, {uniforms.decay, "decay"}, {uniforms.warm, "warm"}});
}

void RevealHistoryProgram::draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                                const RevealHistoryInputs& inputs) const {
  ScopedTargetPass pass(program(), out);
  ScopedUnitTexture current(kThisFrameUnit, inputs.current);
  ScopedUnitTexture previous(kLastFrameUnit, inputs.previous);
  ScopedUnitTexture history(kTrailUnit, inputs.history);
  uniforms.texel.set(inputs.texel.x, inputs.texel.y);
  uniforms.thr.set(inputs.thr);
  uniforms.decay.set(inputs.decay);
  uniforms.warm.set(inputs.warm);
  quad.draw();
}

bool RevealHistoryPass::ensure(int width, int height) {
  if (!program.buildOnce(kHistoryFS, buildFailed)) return false;
  return reveal.ensure(width, height, GL_RGBA8);
}

void RevealHistoryPass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs) {
  const ffglex::RenderTarget& out = reveal.next();
  const Vec2 texel = {1.0f / static_cast<float>(out.getWidth()), 1.0f / static_cast<float>(out.getHeight())};
  // The shader gets 1 only when reveal.warm is down to 0 and stabilisationWarm is false; either
  // one alone holds it at 0.
  const float warm = (reveal.warm <= 0 && !inputs.stabilisationWarm) ? 1.0f : 0.0f;
  program.draw(quad, out,
               {inputs.current, inputs.previous, reveal.newest().texture(), texel, inputs.thr, inputs.decay, warm});
  // Flipped only after the draw: before it, newest() is the trail being read and next() the target
  // being written, so the two never swap mid-draw.
  reveal.flip();
}

void RevealHistoryPass::setActive(bool on) {
  // Only the change from off to on clears; calling this with true on every frame leaves the trail
  // alone.
  if (on && !active) reveal.clear();
  active = on;
}

void RevealHistoryPass::release() {
  program.release();
  reveal.release();
  buildFailed = false;
  active = false;
}

}  // namespace pipeline
