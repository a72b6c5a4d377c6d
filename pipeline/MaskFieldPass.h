#pragma once
// The mask field at field size: extraction of coverage and luma from the
// input, a horizontal and a vertical blur (small and wide kernels), and the
// temporal smoothing that steadies the keyed edge.
#include "pipeline/FrameDecisions.h"
#include "pipeline/PassCommon.h"
#include "pipeline/ProgramWarmUp.h"
#include "pipeline/TemporalPair.h"

extern const char kMaskFS[];
extern const char kBlurFS[];
extern const char kMaskSmoothFS[];
extern const char kCompactStabLayoutFS[];

namespace pipeline {

// Each draw binds `out` (the caller's framebuffers come back), sets the
// viewport to its size, and leaves program 0 and unit 0 active with nothing
// bound; the caller restores its own viewport.

struct MaskExtractionInputs {
  GLuint input = 0;
  Vec2 maxUV;
  Vec2 fieldTexel;
  float maskMode = 0.0f;  // 0 alpha, 1 luma key, 2 the whole picture
  float lumaKey = 0.12f;
};
void drawMaskExtraction(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                        const MaskExtractionInputs& inputs);
// The same from a stabilised picture in the compact layout, with the program
// of compactMaskSource(); `fullLayout` is the size of the layout it stands for.
void drawCompactMaskExtraction(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                               const ffglex::RenderTarget& out, const MaskExtractionInputs& inputs, Size fullLayout);

struct BlurInputs {
  GLuint src = 0;
  Vec2 dir;                // (1/width, 0) for the horizontal pass, (0, 1/height) for the vertical
  float passIndex = 0.0f;  // 0 horizontal, 1 vertical
};
void drawBlur(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
              const BlurInputs& inputs);

void drawMaskSmoothing(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                       const BlendWithHistoryInputs& inputs);

class MaskFieldPass : public PassUnit {
 public:
  struct Inputs {
    GLuint input = 0;
    Vec2 maxUV;
    Vec2 fieldTexel;
    float maskMode = 0.0f;
    float lumaKey = 0.12f;
    float smoothingFloor = 1.0f;  // blend floor of the temporal smoothing; 1 keeps no history
  };

  // The extraction, blur and smoothing programs, at instance creation.
  bool build(const PassBuildContext& context) override;
  // One draw of each program a frame runs; the compact extraction when the
  // first frames take the compact layout.
  void warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad, const PassWarmUpContext& context) override;

  bool ensure(int width, int height);
  // The extraction for the compact layout, built on first use; false for
  // good once it failed.
  bool ensureCompactProgram();
  // `compactOf`: the stabilised picture's full size when `inputs.input` is in
  // the compact layout; 0 x 0 when it has the full layout.
  void draw(ffglex::FullscreenQuad& quad, const Inputs& inputs, Size compactOf = {});
  void release() override;

  GLuint maskField() const { return field.newest().texture(); }
  // The smoothed field's pair, which holds the history.
  const TemporalPair& history() const { return field; }
  // Extraction and the two blurs ping-pong through it.
  const TemporalPair& scratchPair() const { return scratch; }
  const ffglex::ShaderProgram& extractionProgram() const { return maskProgram; }
  const ffglex::ShaderProgram& compactLayoutProgram() const { return compactMaskProgram; }
  const ffglex::ShaderProgram& blurringProgram() const { return blurProgram; }
  const ffglex::ShaderProgram& smoothingProgram() const { return smoothProgram; }

 private:
  ffglex::ShaderProgram maskProgram{"mask"};
  ffglex::ShaderProgram compactMaskProgram{"mask, compact input"};
  ffglex::ShaderProgram blurProgram{"blur"};
  ffglex::ShaderProgram smoothProgram{"mask smoothing"};
  // Extraction and the two blurs ping-pong through the scratch pair.
  TemporalPair scratch;
  TemporalPair field;
  bool compactBuildFailed = false;
};

// The extraction's text for a stabilised picture in the compact layout.
const char* compactMaskSource();

}  // namespace pipeline
