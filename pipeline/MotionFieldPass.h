#pragma once
// The motion field at field size: how much the picture changed, with a
// decaying trail. Drawn only on frames where something reads it. Draw
// contract as in MaskFieldPass.h.
#include "pipeline/PassCommon.h"
#include "pipeline/TemporalPair.h"

extern const char kMotionFS[];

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

class MotionFieldPass : public PassUnit {
 public:
  struct Inputs {
    GLuint input = 0;
    Vec2 maxUV;
    Vec2 fieldTexel;
    float sens = 0.5f;
    float decay = 0.9f;
  };

  bool ensure(int width, int height) { return motion.ensure(width, height, GL_RGBA16F); }
  // Draws this frame's field. The first draw after a pause starts afresh:
  // the trail from before is wiped and the warm-up restarts, as on a new field.
  void draw(ffglex::FullscreenQuad& quad, const Inputs& inputs);
  // A frame on which nothing reads the field: no draw. The warm-up still
  // runs down with the frames, as every field's does; it restarts on resuming.
  void pause();
  void release() override;

  GLuint motionField() const { return motion.newest().texture(); }

  ffglex::ShaderProgram program{"motion"};
  TemporalPair motion;
  // Drew on the last frame.
  bool active = false;
};

}  // namespace pipeline
