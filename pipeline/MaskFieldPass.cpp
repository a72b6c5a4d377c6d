#include "pipeline/MaskFieldPass.h"

#include <string>

#include "pipeline/PassSetUp.h"
#include "pipeline/ProgramText.h"

namespace pipeline {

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

// Both extractions; `fullLayout` 0 x 0 for the full layout's program.
void drawExtraction(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                    const MaskExtractionInputs& inputs, Size fullLayout) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture input(kCurrentUnit, inputs.input);
  setSamplerUnits(program, kExtractionSamplers);
  program.setVec2("maxUV", inputs.maxUV.x, inputs.maxUV.y);
  program.setVec2("fieldTexel", inputs.fieldTexel.x, inputs.fieldTexel.y);
  program.setFloat("maskMode", inputs.maskMode);
  program.setFloat("lumaKey", inputs.lumaKey);
  if (fullLayout.width > 0)
    program.setVec2("fullSize", static_cast<float>(fullLayout.width), static_cast<float>(fullLayout.height));
  quad.draw();
}

}  // namespace

void drawMaskExtraction(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                        const MaskExtractionInputs& inputs) {
  drawExtraction(program, quad, out, inputs, {});
}

void drawCompactMaskExtraction(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                               const ffglex::RenderTarget& out, const MaskExtractionInputs& inputs, Size fullLayout) {
  drawExtraction(program, quad, out, inputs, fullLayout);
}

void drawBlur(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
              const BlurInputs& inputs) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture src(kCurrentUnit, inputs.src);
  setSamplerUnits(program, kBlurSamplers);
  program.setVec2("dir", inputs.dir.x, inputs.dir.y);
  program.setFloat("passIndex", inputs.passIndex);
  quad.draw();
}

void drawMaskSmoothing(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                       const BlendWithHistoryInputs& inputs) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture current(kCurrentUnit, inputs.current);
  ScopedUnitTexture previous(kHistoryUnit, inputs.previous);
  setSamplerUnits(program, kSmoothingSamplers);
  program.setFloat("amin", inputs.amin);
  program.setFloat("warm", inputs.warm);
  quad.draw();
}

bool MaskFieldPass::build(const PassBuildContext& context) {
  return buildFieldProgram(maskProgram, context.sources.mask) && buildFieldProgram(blurProgram, context.sources.blur) &&
         buildFieldProgram(smoothProgram, context.sources.maskSmooth);
}

void MaskFieldPass::warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad, const PassWarmUpContext& context) {
  warm.draw(maskProgram, quad, GL_RGBA16F, kExtractionSamplers);
  if (context.compact && ensureCompactProgram()) warm.draw(compactMaskProgram, quad, GL_RGBA16F, kExtractionSamplers);
  warm.draw(blurProgram, quad, GL_RGBA16F, kBlurSamplers);
  warm.draw(smoothProgram, quad, GL_RGBA16F, kSmoothingSamplers);
}

bool MaskFieldPass::ensureCompactProgram() {
  return buildFieldProgramOnce(compactMaskProgram, compactMaskSource(), compactBuildFailed);
}

bool MaskFieldPass::ensure(int width, int height) {
  return scratch.ensure(width, height, GL_RGBA16F) && field.ensure(width, height, GL_RGBA16F);
}

void MaskFieldPass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs, Size compactOf) {
  const ffglex::RenderTarget& extracted = scratch.newest();
  const ffglex::RenderTarget& across = scratch.next();
  const MaskExtractionInputs extraction{inputs.input, inputs.maxUV, inputs.fieldTexel, inputs.maskMode, inputs.lumaKey};
  if (compactOf.width > 0)
    drawCompactMaskExtraction(compactMaskProgram, quad, extracted, extraction, compactOf);
  else
    drawMaskExtraction(maskProgram, quad, extracted, extraction);
  drawBlur(blurProgram, quad, across, {extracted.texture(), {inputs.fieldTexel.x, 0.0f}, 0.0f});
  drawBlur(blurProgram, quad, extracted, {across.texture(), {0.0f, inputs.fieldTexel.y}, 1.0f});

  drawMaskSmoothing(smoothProgram, quad, field.next(),
                    {extracted.texture(), field.newest().texture(), inputs.smoothingFloor, field.warmFlag()});
  field.flip();
}

void MaskFieldPass::release() {
  for (ffglex::ShaderProgram* program : {&maskProgram, &compactMaskProgram, &blurProgram, &smoothProgram})
    program->release();
  scratch.release();
  field.release();
  compactBuildFailed = false;
}

}  // namespace pipeline
