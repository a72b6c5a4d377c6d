/*
 * Blends the host's picture with the pass's own previous result, keeping that history either in a
 * full-size pair of targets or in a compact pair. A draw reads the pair's newest entry, writes the
 * other one, then flips, so the counter behind the warm-up flag runs down once per draw.
 * lastCompact remembers which layout was written last; both draws consult it to decide whether a
 * history carries over, is cleared or warms up again. drawCompact() neither builds its program nor
 * makes its targets, so ensureCompact() has to succeed before it.
 */
#include "pipeline/StabilisationPass.h"

#include <string>

#include "pipeline/PassSetUp.h"
#include "pipeline/ProgramText.h"

namespace pipeline {

const char* compactStabilisationSource() {
  // The static string is built on the first call and lives on, which keeps the returned pointer
  // valid after the function ends. GLSL wants #version ahead of everything else, so the define and
  // the layout text go in behind that line.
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

StabilisationProgram::StabilisationProgram(const char* name) : FieldProgram(name, kStabSamplers) {}

void StabilisationProgram::resolveUniforms(const ffglex::ShaderProgram& program) {
  ffglex::resolveUniforms(program, {{uniforms.amin, "amin"},
                                    {uniforms.warm, "warm"},
                                    {uniforms.fieldTexel, "fieldTexel"},
                                    {uniforms.maxUV, "maxUV"},
                                    {uniforms.fullSize, "fullSize"},
                                    {uniforms.prevFull, "prevFull"}});
}

void StabilisationProgram::draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                                const BlendWithHistoryInputs& inputs) const {
  // Guards unwind in reverse order: both texture units are let go before the target pass ends.
  ScopedTargetPass pass(program(), out);
  ScopedUnitTexture current(kCurrentUnit, inputs.current);
  ScopedUnitTexture previous(kHistoryUnit, inputs.previous);
  uniforms.amin.set(inputs.amin);
  uniforms.warm.set(inputs.warm);
  quad.draw();
}

void StabilisationProgram::drawCompact(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                                       const CompactInputs& inputs) const {
  ScopedTargetPass pass(program(), out);
  ScopedUnitTexture current(kCurrentUnit, inputs.blend.current);
  ScopedUnitTexture previous(kHistoryUnit, inputs.blend.previous);
  uniforms.amin.set(inputs.blend.amin);
  uniforms.warm.set(inputs.blend.warm);
  uniforms.fieldTexel.set(inputs.fieldTexel.x, inputs.fieldTexel.y);
  uniforms.maxUV.set(inputs.maxUV.x, inputs.maxUV.y);
  uniforms.fullSize.set(static_cast<float>(inputs.fullSize.width), static_cast<float>(inputs.fullSize.height));
  // The history may have either layout, and the shader has to address it differently, so the flag
  // travels with each draw.
  uniforms.prevFull.set(inputs.previousIsFull ? 1.0f : 0.0f);
  quad.draw();
}

StabilisationPass::Stabilised StabilisationPass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs) {
  // The full layout's history stopped when the compact one took over.
  if (lastCompact) stab.restartWarmUp();
  lastCompact = false;
  // The && asks for the texel program only when the input has the targets' size, so an input that
  // is resampled never triggers its build. If the build fails, the resampling program draws
  // instead.
  const StabilisationProgram& drawing = inputs.texelForTexel && ensureTexelProgram() ? texelProgram : program;
  // The target is next() and the history newest(), two different textures: sampling the texture
  // being rendered to is undefined in OpenGL. The warm flag is read before flip() counts it down.
  drawing.draw(quad, stab.next(), {inputs.hostInput, stab.newest().texture(), inputs.amin, stab.warmFlag()});
  stab.flip();
  // After the flip, newest() is the picture just drawn and next() still holds the last frame's,
  // until the next draw overwrites it. From a restart at 2, the first draw leaves warm at 1 and
  // reports warmingUp true; the second leaves 0 and reports false.
  return {stab.newest().texture(), stab.next().texture(), stab.warm > 0};
}

void StabilisationPass::setActive(bool on) {
  // Only the change from off to on restarts the counters. Restarting on every active frame would
  // put warm back to 2 each time, and the history would never be blended in.
  if (on && !active) {
    stab.restartWarmUp();
    compact.restartWarmUp();
  }
  active = on;
}

bool StabilisationPass::build(const PassBuildContext& context) { return build(context.sources.stab); }

void StabilisationPass::warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad, const PassWarmUpContext& context) {
  const bool resampling = context.output.resamplingStab;
  // When the frames resample, the || stops before the texel program is built; otherwise it is
  // built here, with the resampling program as the fallback.
  warm.draw(resampling || !ensureTexelProgram() ? program : texelProgram, quad, GL_RGBA8);
  if (context.compact && ensureCompactProgram()) warm.draw(compactProgram, quad, GL_RGBA8);
}

bool StabilisationPass::ensureTexelProgram() {
  // The flag remembers a failed build between calls, and release() clears it, so a build can be
  // tried again after that.
  return texelProgram.buildOnce(texelForTexelStabilisationSource(), texelBuildFailed);
}

bool StabilisationPass::ensureCompactProgram() {
  return compactProgram.buildOnce(compactStabilisationSource(), compactBuildFailed);
}

bool StabilisationPass::ensureCompact(Size field) {
  // The program comes first, so no targets are made for a layout that cannot be drawn.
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
  // Taking over the full layout's counter lets a settled history go on: with stab.warm at 0 the
  // first compact frame already blends, with 1 it passes one more frame through. The old compact
  // pictures need no clearing in this case, because this frame reads the full history and the next
  // one reads what this frame writes.
  if (fromFull)
    compact.warm = stab.warm;
  else if (!sameTexels)
    compact.clear();  // as the full layout's targets are made anew for another size
  else if (!lastCompact)
    compact.restartWarmUp();
  lastCompact = true;
  compactFullSize = inputs.fullSize;
  compactMaxUV = inputs.maxUV;
  // Has to be picked before the flip, while newest() is still the last frame's picture.
  const GLuint previous = fromFull ? stab.newest().texture() : compact.newest().texture();
  compactProgram.drawCompact(quad, compact.next(),
                             {{inputs.hostInput, previous, inputs.amin, compact.warmFlag()},
                              inputs.fieldTexel,
                              inputs.maxUV,
                              inputs.fullSize,
                              fromFull});
  compact.flip();
  return compact.newest().texture();
}

// Resetting lastCompact and the failure flags makes a later build start afresh. The remembered
// compact size may stay, since a released pair is made anew and cleared by ensure().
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
