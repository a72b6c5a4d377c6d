#pragma once
// The motion-reveal history at the stabilised input's size: where the
// picture changed between the last two stabilised frames, with a decaying
// trail. Its program is built on first use. Draw contract as in MaskFieldPass.h.
#include "pipeline/FieldProgram.h"
#include "pipeline/PassCommon.h"
#include "pipeline/TemporalPair.h"

extern const char kHistoryFS[];

namespace pipeline {

struct RevealHistoryInputs {
  GLuint current = 0;   // this frame's stabilised input
  GLuint previous = 0;  // the last frame's
  GLuint history = 0;   // the last reveal history
  Vec2 texel;
  float thr = 0.074f;
  float decay = 0.92f;  // per frame
  float warm = 0.0f;
};

class RevealHistoryProgram : public FieldProgram {
 public:
  explicit RevealHistoryProgram(const char* name = "reveal history");
  void draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const RevealHistoryInputs& inputs) const;

 private:
  void resolveUniforms(const ffglex::ShaderProgram& program) override;

  struct Uniforms {
    ffglex::Vec2Uniform texel;
    ffglex::FloatUniform thr;
    ffglex::FloatUniform decay;
    ffglex::FloatUniform warm;
  } uniforms;
};

class RevealHistoryPass : public PassUnit {
 public:
  struct Inputs {
    GLuint current = 0;
    GLuint previous = 0;
    float thr = 0.074f;
    float decay = 0.92f;
    // The history also waits for the stabilised frames it compares.
    bool stabilisationWarm = true;
  };

  // The program on first use (a failure is not retried until release()) and
  // the targets at `width` x `height`; true when the pass can run.
  bool ensure(int width, int height);
  void draw(ffglex::FullscreenQuad& quad, const Inputs& inputs);
  // A frame with reveal on, or off. Switched back on, the trail from before
  // is wiped: it must not show again.
  void setActive(bool on);
  void release() override;

  // The field the main pass samples, or 0 when there is none to sample.
  GLuint revealField() const { return reveal.exists() ? reveal.newest().texture() : 0; }
  bool isActive() const { return active; }
  const TemporalPair& history() const { return reveal; }
  const ffglex::ShaderProgram& historyProgram() const { return program.program(); }

  // For tests: as if the build on first use had failed, which only
  // release() forgets. A real failing build needs a broken driver.
  void markBuildFailedForTest() { buildFailed = true; }

 private:
  RevealHistoryProgram program{"reveal history"};
  TemporalPair reveal;
  bool buildFailed = false;
  bool active = false;
};

}  // namespace pipeline
