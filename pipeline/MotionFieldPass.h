#pragma once
// The motion field at field size: how much the picture changed, with a
// decaying trail. Drawn only on frames where something reads it. Draw
// contract as in MaskFieldPass.h.
#include "pipeline/FieldProgram.h"
#include "pipeline/FrameDecisions.h"
#include "pipeline/PassCommon.h"
#include "pipeline/ProgramWarmUp.h"
#include "pipeline/TemporalPair.h"

extern const char kMotionFS[];
extern const char kCompactStabLayoutFS[];

namespace pipeline {

struct MotionInputs {
  GLuint input = 0;
  GLuint previous = 0;  // the last motion field
  Vec2 maxUV;
  Vec2 fieldTexel;
  float sens = 0.5f;
  float decay = 0.9f;  // per frame
  float warm = 0.0f;
};

// The motion pass of kMotionFS, or of compactMotionSource() for a stabilised
// picture in the compact layout.
class MotionProgram : public FieldProgram {
 public:
  explicit MotionProgram(const char* name = "motion");
  void draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const MotionInputs& inputs) const {
    drawFrom(quad, out, inputs, {});
  }
  // The compact text's draw; `fullLayout` is the size of the layout the picture stands for.
  void drawCompact(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const MotionInputs& inputs,
                   Size fullLayout) const {
    drawFrom(quad, out, inputs, fullLayout);
  }

 private:
  void resolveUniforms(const ffglex::ShaderProgram& program) override;
  // `fullLayout` 0 x 0 for the full layout's text.
  void drawFrom(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const MotionInputs& inputs,
                Size fullLayout) const;

  struct Uniforms {
    ffglex::Vec2Uniform maxUV;
    ffglex::Vec2Uniform fieldTexel;
    ffglex::FloatUniform sens;
    ffglex::FloatUniform decay;
    ffglex::FloatUniform warm;
    ffglex::Vec2Uniform fullSize;  // the compact text's only
  } uniforms;
};

// The motion pass's text for a stabilised picture in the compact layout.
const char* compactMotionSource();

class MotionFieldPass : public PassUnit {
 public:
  struct Inputs {
    GLuint input = 0;
    Vec2 maxUV;
    Vec2 fieldTexel;
    float sens = 0.5f;
    float decay = 0.9f;
  };

  // The program from `source` (kMotionFS), at instance creation.
  bool build(const char* source) { return program.build(source); }
  // The same from the sources, for an effect with the motion block.
  bool build(const PassBuildContext& context) override;
  // One draw of the program, of the compact one too for a compact-sized
  // output; only when the effect itself reads the field (else it waits for debris).
  void warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad, const PassWarmUpContext& context) override;

  bool ensure(int width, int height) { return motion.ensure(width, height, GL_RGBA16F); }
  // The pass for the compact layout, built on first use; false for good once it failed.
  bool ensureCompactProgram();
  // Draws this frame's field, switching the pass on if it was off.
  // `compactOf`: the stabilised picture's full size when `inputs.input` is in
  // the compact layout; 0 x 0 when it has the full layout.
  void draw(ffglex::FullscreenQuad& quad, const Inputs& inputs, Size compactOf = {});
  // A frame on which nothing reads the field: no draw, the pass is off, and
  // its warm-up still runs down with the frames, as every field's does.
  // Switched back on by the next draw, the trail from before is wiped and the
  // warm-up restarts, as on a new field: comparing against it would read
  // every change since then as this frame's motion.
  void skipFrame();
  void release() override;

  GLuint motionField() const { return motion.newest().texture(); }
  // Drew on the last frame.
  bool isActive() const { return active; }
  const TemporalPair& history() const { return motion; }
  const ffglex::ShaderProgram& fieldProgram() const { return program.program(); }
  const ffglex::ShaderProgram& compactLayoutProgram() const { return compactProgram.program(); }

 private:
  MotionProgram program{"motion"};
  MotionProgram compactProgram{"motion, compact input"};
  TemporalPair motion;
  bool active = false;
  bool compactBuildFailed = false;
};

}  // namespace pipeline
