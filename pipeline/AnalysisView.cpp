/*
 * Picks a debug view from an environment variable and draws it with a small shader program over
 * two input textures. The choice is parsed once and kept for the process, while the pass builds
 * its program on demand and remembers a failed build. build() must succeed before draw(), which
 * sets the uniforms found there and does no check of its own.
 */
#include "pipeline/AnalysisView.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace pipeline {

AnalysisView parseAnalysisView(const char* value, bool& unknown) {
  unknown = false;
  if (!value || !*value) return AnalysisView::None;
  std::string name(value);
  // tolower is undefined for negative values other than EOF, so bytes are taken as unsigned char.
  // "MASK" and "Mask" both become "mask".
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (name == "mask") return AnalysisView::Mask;
  if (name == "fields") return AnalysisView::Fields;
  unknown = true;
  return AnalysisView::None;
}

const AnalysisViewSetting& analysisViewAtLoad() {
  // Read once, while the library loads.
  static const AnalysisViewSetting setting = [] {
    AnalysisViewSetting read;
    read.view = parseAnalysisView(std::getenv("FX_DEBUG_VIEW"), read.unknown);
    return read;
  }();
  return setting;
}

namespace {

// Forces the read at load rather than at the first instance.
const AnalysisViewSetting& readAtLoad = analysisViewAtLoad();

// Both fields are half float.
constexpr GLuint kMaskUnit = 0;
constexpr GLuint kMotionUnit = 1;
constexpr PassSampler kViewSamplers[] = {{"maskField", kMaskUnit, GL_RGBA16F},
                                         {"motionField", kMotionUnit, GL_RGBA16F}};

}  // namespace

bool AnalysisViewPass::build() {
  if (program.isReady()) return true;
  // The flag is tested first, so a broken shader is not compiled again on every frame.
  if (buildFailed || !buildFieldProgram(program, kAnalysisViewFS)) {
    buildFailed = true;
    return false;
  }
  setSamplerUnitsOnce(program, kViewSamplers);
  ffglex::resolveUniforms(program, {{uniforms.quarters, "quarters"}, {uniforms.hasMotion, "hasMotion"}});
  return true;
}

void AnalysisViewPass::warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad) {
  warm.draw(program, quad, GL_RGBA8, kViewSamplers);
}

void AnalysisViewPass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs) {
  ffglex::ScopedProgramUse use(program.programId());
  ScopedUnitTexture mask(kMaskUnit, inputs.maskField);
  ScopedUnitTexture motion(kMotionUnit, inputs.motionField);
  // Any view other than Fields gets 0, the single-picture branch; None is not filtered out here.
  uniforms.quarters.set(inputs.view == AnalysisView::Fields ? 1 : 0);
  uniforms.hasMotion.set(inputs.motionField != 0 ? 1 : 0);
  quad.draw();
}

void AnalysisViewPass::release() {
  program.release();
  // The old locations belong to the released program, so the next build() looks them up again.
  uniforms = {};
  buildFailed = false;
}

}  // namespace pipeline
