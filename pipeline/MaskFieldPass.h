#pragma once
// The mask field at field size: extraction of coverage and luma from the
// input, a horizontal and a vertical blur (small and wide kernels), and the
// temporal smoothing that steadies the keyed edge.
#include "pipeline/FieldProgram.h"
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

// The extraction of kMaskFS, or of compactMaskSource() for a stabilised
// picture in the compact layout.
class MaskExtractionProgram : public FieldProgram {
 public:
  explicit MaskExtractionProgram(const char* name = "mask");
  void draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const MaskExtractionInputs& inputs) const {
    drawFrom(quad, out, inputs, {});
  }
  // The compact text's draw; `fullLayout` is the size of the layout the picture stands for.
  void drawCompact(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const MaskExtractionInputs& inputs,
                   Size fullLayout) const {
    drawFrom(quad, out, inputs, fullLayout);
  }

 private:
  void resolveUniforms(const ffglex::ShaderProgram& program) override;
  // `fullLayout` 0 x 0 for the full layout's text.
  void drawFrom(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const MaskExtractionInputs& inputs,
                Size fullLayout) const;

  struct Uniforms {
    ffglex::Vec2Uniform maxUV;
    ffglex::Vec2Uniform fieldTexel;
    ffglex::FloatUniform maskMode;
    ffglex::FloatUniform lumaKey;
    ffglex::Vec2Uniform fullSize;  // the compact text's only
  } uniforms;
};

struct BlurInputs {
  GLuint src = 0;
  Vec2 dir;                // (1/width, 0) for the horizontal pass, (0, 1/height) for the vertical
  float passIndex = 0.0f;  // 0 horizontal, 1 vertical
};

class BlurProgram : public FieldProgram {
 public:
  explicit BlurProgram(const char* name = "blur");
  void draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const BlurInputs& inputs) const;

 private:
  void resolveUniforms(const ffglex::ShaderProgram& program) override;

  struct Uniforms {
    ffglex::Vec2Uniform dir;
    ffglex::FloatUniform passIndex;
  } uniforms;
};

class MaskSmoothingProgram : public FieldProgram {
 public:
  explicit MaskSmoothingProgram(const char* name = "mask smoothing");
  void draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const BlendWithHistoryInputs& inputs) const;

 private:
  void resolveUniforms(const ffglex::ShaderProgram& program) override;

  struct Uniforms {
    ffglex::FloatUniform amin;
    ffglex::FloatUniform warm;
  } uniforms;
};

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
  const ffglex::ShaderProgram& extractionProgram() const { return maskProgram.program(); }
  const ffglex::ShaderProgram& compactLayoutProgram() const { return compactMaskProgram.program(); }
  const ffglex::ShaderProgram& blurringProgram() const { return blurProgram.program(); }
  const ffglex::ShaderProgram& smoothingProgram() const { return smoothProgram.program(); }

 private:
  MaskExtractionProgram maskProgram{"mask"};
  MaskExtractionProgram compactMaskProgram{"mask, compact input"};
  BlurProgram blurProgram{"blur"};
  MaskSmoothingProgram smoothProgram{"mask smoothing"};
  // Extraction and the two blurs ping-pong through the scratch pair.
  TemporalPair scratch;
  TemporalPair field;
  bool compactBuildFailed = false;
};

// The extraction's text for a stabilised picture in the compact layout.
const char* compactMaskSource();

}  // namespace pipeline
