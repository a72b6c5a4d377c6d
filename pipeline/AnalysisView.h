#pragma once
// What the analysis sees, drawn instead of the effect: for finding out why a
// key misses the performer. Chosen for the whole process by FX_DEBUG_VIEW,
// read once as the library loads, so the parameter list a host sees stays
// as it is; usable in any host by setting the variable before starting it.
#include <string>

#include "gl/FullscreenQuad.h"
#include "gl/ProgramUniforms.h"
#include "gl/ShaderProgram.h"
#include "pipeline/PassCommon.h"
#include "pipeline/ProgramWarmUp.h"

extern const char kAnalysisViewFS[];

namespace pipeline {

enum class AnalysisView {
  None,
  Mask,    // the mask field's coverage over the whole picture
  Fields,  // four quarters: coverage, its small blur, its large blur, the motion field
};

// "mask" or "fields" (any case); an empty or missing value is None. An
// unknown value is None too, and sets `unknown` so the instance can say so.
AnalysisView parseAnalysisView(const char* value, bool& unknown);

struct AnalysisViewSetting {
  AnalysisView view = AnalysisView::None;
  bool unknown = false;  // FX_DEBUG_VIEW held something else
};
// FX_DEBUG_VIEW as it was when the library loaded.
const AnalysisViewSetting& analysisViewAtLoad();

// Draws the view over the framebuffer and viewport bound when it is called
// (the host's), opaque grey levels. Its program is built on first use.
class AnalysisViewPass : public PassUnit {
 public:
  struct Inputs {
    GLuint maskField = 0;
    GLuint motionField = 0;  // 0: the effect has no motion field (its quarter stays black)
    AnalysisView view = AnalysisView::Mask;
  };

  // The program, when it is not built yet, with its samplers pointed at their
  // units and its uniforms found. False when it does not build; no build is
  // tried again until release().
  bool build();
  // What a frame calls before it draws: build().
  bool ensure() { return build(); }
  // One warm-up draw of the program (into an 8-bit target, as the host's);
  // nothing before build().
  void warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad);
  void draw(ffglex::FullscreenQuad& quad, const Inputs& inputs);
  void release() override;

  bool ready() const { return program.isReady(); }
  const ffglex::ShaderProgram& viewProgram() const { return program; }

 private:
  struct Uniforms {
    ffglex::IntUniform quarters;
    ffglex::IntUniform hasMotion;
  };

  ffglex::ShaderProgram program{"analysis view"};
  Uniforms uniforms;
  bool buildFailed = false;
};

}  // namespace pipeline
