#include "pipeline/AnalysisView.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace pipeline {

AnalysisView parseAnalysisView(const char* value, bool& unknown) {
  unknown = false;
  if (!value || !*value) return AnalysisView::None;
  std::string name(value);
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
}  // namespace

bool AnalysisViewPass::ensure() {
  if (!program.isReady() && !buildFailed && !buildFieldProgram(program, kAnalysisViewFS)) buildFailed = true;
  return program.isReady();
}

void AnalysisViewPass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs) {
  ffglex::ScopedProgramUse use(program.programId());
  ScopedUnitTexture mask(0, inputs.maskField);
  ScopedUnitTexture motion(1, inputs.motionField);
  program.setInt("maskField", 0);
  program.setInt("motionField", 1);
  program.setInt("quarters", inputs.view == AnalysisView::Fields ? 1 : 0);
  program.setInt("hasMotion", inputs.motionField != 0 ? 1 : 0);
  quad.draw();
}

void AnalysisViewPass::release() {
  program.release();
  buildFailed = false;
}

}  // namespace pipeline
