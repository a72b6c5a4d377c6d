/*
 * Turns the input picture into a smoothed mask field in four draws: extraction, horizontal blur,
 * vertical blur, and a blend with the previous frame's field. The first three share the scratch
 * pair, while the `field` pair carries the history from frame to frame. Programs must be built and
 * ensure() must have succeeded before draw(); a compact input also needs ensureCompactProgram()
 * first. maskField() then gives the newest result.
 */
#include "pipeline/MaskFieldPass.h"

#include <string>

#include "pipeline/PassSetUp.h"
#include "pipeline/ProgramText.h"

namespace pipeline {

// The text is put together on the first call and kept in a static, so the returned pointer stays
// valid for later builds. The additions go below the version line because GLSL allows no other
// statement before #version.
const char* compactMaskSource() {
  static const std::string text =
      insertAfterVersionLine(kMaskFS, std::string("#define MASK_COMPACT 1\n") + kCompactStabLayoutFS);
  return text.c_str();
}

namespace {

// The input is the host's 8-bit picture or its stabilised copy; the rest are fields.
constexpr PassSampler kExtractionSamplers[] = {{"inputTexture", kCurrentUnit, GL_RGBA8}};
constexpr PassSampler kBlurSamplers[] = {{"src", kCurrentUnit, GL_RGBA16F}};
constexpr PassSampler kSmoothingSamplers[] = {{"curTex", kCurrentUnit, GL_RGBA16F},
                                              {"prevTex", kHistoryUnit, GL_RGBA16F}};

}  // namespace

MaskExtractionProgram::MaskExtractionProgram(const char* name) : FieldProgram(name, kExtractionSamplers) {}

void MaskExtractionProgram::resolveUniforms(const ffglex::ShaderProgram& program) {
  ffglex::resolveUniforms(program, {{uniforms.maxUV, "maxUV"},
                                    {uniforms.fieldTexel, "fieldTexel"},
                                    {uniforms.maskMode, "maskMode"},
                                    {uniforms.lumaKey, "lumaKey"},
                                    {uniforms.fullSize, "fullSize"}});
}

void MaskExtractionProgram::drawFrom(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                                     const MaskExtractionInputs& inputs, Size fullLayout) const {
  ScopedTargetPass pass(program(), out);
  ScopedUnitTexture input(kCurrentUnit, inputs.input);
  uniforms.maxUV.set(inputs.maxUV.x, inputs.maxUV.y);
  uniforms.fieldTexel.set(inputs.fieldTexel.x, inputs.fieldTexel.y);
  uniforms.maskMode.set(inputs.maskMode);
  uniforms.lumaKey.set(inputs.lumaKey);
  // Zero width marks the full layout, whose text does not use fullSize, so the uniform is left
  // alone there.
  if (fullLayout.width > 0)
    uniforms.fullSize.set(static_cast<float>(fullLayout.width), static_cast<float>(fullLayout.height));
  quad.draw();
}

BlurProgram::BlurProgram(const char* name) : FieldProgram(name, kBlurSamplers) {}

void BlurProgram::resolveUniforms(const ffglex::ShaderProgram& program) {
  ffglex::resolveUniforms(program, {{uniforms.dir, "dir"}, {uniforms.passIndex, "passIndex"}});
}

void BlurProgram::draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const BlurInputs& inputs) const {
  ScopedTargetPass pass(program(), out);
  ScopedUnitTexture src(kCurrentUnit, inputs.src);
  uniforms.dir.set(inputs.dir.x, inputs.dir.y);
  uniforms.passIndex.set(inputs.passIndex);
  quad.draw();
}

MaskSmoothingProgram::MaskSmoothingProgram(const char* name) : FieldProgram(name, kSmoothingSamplers) {}

void MaskSmoothingProgram::resolveUniforms(const ffglex::ShaderProgram& program) {
  ffglex::resolveUniforms(program, {{uniforms.amin, "amin"}, {uniforms.warm, "warm"}});
}

void MaskSmoothingProgram::draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                                const BlendWithHistoryInputs& inputs) const {
  ScopedTargetPass pass(program(), out);
  ScopedUnitTexture current(kCurrentUnit, inputs.current);
  ScopedUnitTexture previous(kHistoryUnit, inputs.previous);
  uniforms.amin.set(inputs.amin);
  uniforms.warm.set(inputs.warm);
  quad.draw();
}

// The chain stops at the first program that fails. The compact extraction is left out, so its
// failure cannot fail the whole pass.
bool MaskFieldPass::build(const PassBuildContext& context) {
  return maskProgram.build(context.sources.mask) && blurProgram.build(context.sources.blur) &&
         smoothProgram.build(context.sources.maskSmooth);
}

void MaskFieldPass::warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad, const PassWarmUpContext& context) {
  warm.draw(maskProgram, quad, GL_RGBA16F);
  // Building comes before drawing in this condition, so a failed compact build skips just its own
  // warm-up draw and the others still run.
  if (context.compact && ensureCompactProgram()) warm.draw(compactMaskProgram, quad, GL_RGBA16F);
  warm.draw(blurProgram, quad, GL_RGBA16F);
  warm.draw(smoothProgram, quad, GL_RGBA16F);
}

bool MaskFieldPass::ensureCompactProgram() {
  // compactBuildFailed is a member so that the failure outlasts the call: later frames get false
  // without compiling again.
  return compactMaskProgram.buildOnce(compactMaskSource(), compactBuildFailed);
}

bool MaskFieldPass::ensure(int width, int height) {
  return scratch.ensure(width, height, GL_RGBA16F) && field.ensure(width, height, GL_RGBA16F);
}

// Draws one frame's mask. The order is fixed, as each step samples what the one before it wrote.
void MaskFieldPass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs, Size compactOf) {
  // The scratch pair is never flipped here, so both references keep naming the same two targets
  // throughout. Nothing in it is read by the next frame.
  const ffglex::RenderTarget& extracted = scratch.newest();
  const ffglex::RenderTarget& across = scratch.next();
  const MaskExtractionInputs extraction{inputs.input, inputs.maxUV, inputs.fieldTexel, inputs.maskMode, inputs.lumaKey};
  if (compactOf.width > 0)
    compactMaskProgram.drawCompact(quad, extracted, extraction, compactOf);
  else
    maskProgram.draw(quad, extracted, extraction);
  // One-dimensional blurs, one after the other. With a 480 x 270 field the first steps by (1/480,
  // 0) from `extracted` into `across`, the second by (0, 1/270) back into `extracted`, so the
  // blurred mask ends where the extraction began.
  blurProgram.draw(quad, across, {extracted.texture(), {inputs.fieldTexel.x, 0.0f}, 0.0f});
  blurProgram.draw(quad, extracted, {across.texture(), {0.0f, inputs.fieldTexel.y}, 1.0f});

  // Reads the history from one half of the pair and writes the other, since OpenGL leaves sampling
  // the texture being drawn to undefined.
  smoothProgram.draw(quad, field.next(),
                     {extracted.texture(), field.newest().texture(), inputs.smoothingFloor, field.warmFlag()});
  // Must follow the draw: it makes the new result the one maskField() returns and the next frame's
  // history. Flipped earlier, the draw would write over the history it should blend with.
  field.flip();
}

void MaskFieldPass::release() {
  maskProgram.release();
  compactMaskProgram.release();
  blurProgram.release();
  smoothProgram.release();
  scratch.release();
  field.release();
  // Clearing the flag lets ensureCompactProgram() try the build again after a release.
  compactBuildFailed = false;
}

}  // namespace pipeline
