#include "pipeline/StabilisationPass.h"

#include <string>

#include "pipeline/PassSetUp.h"
#include "pipeline/ProgramText.h"

namespace pipeline {

const char* compactStabilisationSource() {
  static const std::string text =
      insertAfterVersionLine(kStabFS, std::string("#define STAB_COMPACT 1\n") + kCompactStabLayoutFS);
  return text.c_str();
}

const char* texelForTexelStabilisationSource() {
  static const std::string text = insertAfterVersionLine(kStabFS, "#define STAB_TEXEL_FOR_TEXEL 1\n");
  return text.c_str();
}

namespace {

// Every form reads the host's 8-bit input and its own 8-bit history.
constexpr PassSampler kStabSamplers[] = {{"inputTexture", kCurrentUnit, GL_RGBA8}, {"prevTex", kHistoryUnit, GL_RGBA8}};

}  // namespace

void drawStabilisation(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                       const BlendWithHistoryInputs& inputs) {
  ScopedTargetPass pass(program, out);
  ScopedUnitTexture current(kCurrentUnit, inputs.current);
  ScopedUnitTexture previous(kHistoryUnit, inputs.previous);
  setSamplerUnits(program, kStabSamplers);
  program.setFloat("amin", inputs.amin);
  program.setFloat("warm", inputs.warm);
  quad.draw();
}

StabilisationPass::Stabilised StabilisationPass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs) {
  // The full layout's history stopped when the compact one took over.
  if (lastCompact) stab.restartWarmUp();
  lastCompact = false;
  ffglex::ShaderProgram& drawing = inputs.texelForTexel && ensureTexelProgram() ? texelProgram : program;
  drawStabilisation(drawing, quad, stab.next(),
                    {inputs.hostInput, stab.newest().texture(), inputs.amin, stab.warmFlag()});
  stab.flip();
  return {stab.newest().texture(), stab.next().texture(), stab.warm > 0};
}

void StabilisationPass::setActive(bool on) {
  if (on && !active) {
    stab.restartWarmUp();
    compact.restartWarmUp();
  }
  active = on;
}

bool StabilisationPass::build(const PassBuildContext& context) { return build(context.sources.stab); }

void StabilisationPass::warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad, const PassWarmUpContext& context) {
  const bool resampling = context.output.resamplingStab;
  warm.draw(resampling || !ensureTexelProgram() ? program : texelProgram, quad, GL_RGBA8, kStabSamplers);
  if (context.compact && ensureCompactProgram()) warm.draw(compactProgram, quad, GL_RGBA8, kStabSamplers);
}

bool StabilisationPass::ensureTexelProgram() {
  return buildFieldProgramOnce(texelProgram, texelForTexelStabilisationSource(), texelBuildFailed);
}

bool StabilisationPass::ensureCompactProgram() {
  return buildFieldProgramOnce(compactProgram, compactStabilisationSource(), compactBuildFailed);
}

bool StabilisationPass::ensureCompact(Size field) {
  if (!ensureCompactProgram()) return false;
  const Size size = compactStabSize(field);
  return compact.ensure(size.width, size.height, GL_RGBA8);
}

GLuint StabilisationPass::drawCompact(ffglex::FullscreenQuad& quad, const CompactInputs& inputs) {
  // The first compact frame reads the full layout's history at the texels it
  // stands for, if that history is of this input's size.
  const bool fromFull = !lastCompact && stab.matches(inputs.fullSize.width, inputs.fullSize.height, GL_RGBA8);
  // The same slots stand for other texels once the input's size changes.
  const bool sameTexels = compactFullSize.width == inputs.fullSize.width &&
                          compactFullSize.height == inputs.fullSize.height && compactMaxUV.x == inputs.maxUV.x &&
                          compactMaxUV.y == inputs.maxUV.y;
  if (fromFull)
    compact.warm = stab.warm;
  else if (!sameTexels)
    compact.clear();  // as the full layout's targets are made anew for another size
  else if (!lastCompact)
    compact.restartWarmUp();
  lastCompact = true;
  compactFullSize = inputs.fullSize;
  compactMaxUV = inputs.maxUV;
  ScopedTargetPass pass(compactProgram, compact.next());
  ScopedUnitTexture current(kCurrentUnit, inputs.hostInput);
  ScopedUnitTexture previous(kHistoryUnit, fromFull ? stab.newest().texture() : compact.newest().texture());
  setSamplerUnits(compactProgram, kStabSamplers);
  compactProgram.setFloat("amin", inputs.amin);
  compactProgram.setFloat("warm", compact.warmFlag());
  compactProgram.setVec2("fieldTexel", inputs.fieldTexel.x, inputs.fieldTexel.y);
  compactProgram.setVec2("maxUV", inputs.maxUV.x, inputs.maxUV.y);
  compactProgram.setVec2("fullSize", static_cast<float>(inputs.fullSize.width),
                         static_cast<float>(inputs.fullSize.height));
  compactProgram.setFloat("prevFull", fromFull ? 1.0f : 0.0f);
  quad.draw();
  compact.flip();
  return compact.newest().texture();
}

void StabilisationPass::release() {
  program.release();
  texelProgram.release();
  stab.release();
  compactProgram.release();
  compact.release();
  active = false;
  lastCompact = false;
  texelBuildFailed = false;
  compactBuildFailed = false;
}

}  // namespace pipeline
