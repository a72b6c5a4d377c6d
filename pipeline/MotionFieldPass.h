#pragma once
// The motion field at field size: how much the picture changed, with a
// decaying trail. Draw contract as in MaskFieldPass.h.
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
  void draw(ffglex::FullscreenQuad& quad, const Inputs& inputs);
  void release() override;

  GLuint motionField() const { return motion.newest().texture(); }

  ffglex::ShaderProgram program{"motion"};
  TemporalPair motion;
};

}  // namespace pipeline
