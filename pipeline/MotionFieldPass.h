#pragma once
// The motion field at field size: how much the picture changed, with a
// decaying trail. Drawn only on frames where something reads it. Draw
// contract as in MaskFieldPass.h.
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
void drawMotion(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                const MotionInputs& inputs);
// The same from a stabilised picture in the compact layout, with the program
// of compactMotionSource(); `fullLayout` is the size of the layout it stands for.
void drawCompactMotion(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                       const MotionInputs& inputs, Size fullLayout);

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
  bool build(const char* source) { return buildFieldProgram(program, source); }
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
  // A frame on which something reads the field, or one on which nothing
  // does (no draw). While off, the warm-up still runs down with the frames,
  // as every field's does. Switched back on, the trail from before is wiped
  // and the warm-up restarts, as on a new field: comparing against it would
  // read every change since then as this frame's motion.
  void setActive(bool on);
  void release() override;

  GLuint motionField() const { return motion.newest().texture(); }
  // Drew on the last frame.
  bool isActive() const { return active; }
  const TemporalPair& history() const { return motion; }
  const ffglex::ShaderProgram& fieldProgram() const { return program; }
  const ffglex::ShaderProgram& compactLayoutProgram() const { return compactProgram; }

 private:
  ffglex::ShaderProgram program{"motion"};
  ffglex::ShaderProgram compactProgram{"motion, compact input"};
  TemporalPair motion;
  bool active = false;
  bool compactBuildFailed = false;
};

}  // namespace pipeline
