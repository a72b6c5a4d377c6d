#pragma once
// The physics field: optical-flow body velocity with an inertial spring
// driven by the body's acceleration, drawn in two stages per frame (the
// velocity companion, then the field); both stages read the previous frame's
// pair. Draw contract as in MaskFieldPass.h.
#include "pipeline/PassCommon.h"
#include "pipeline/TemporalPair.h"

extern const char kPhysicsFS[];

namespace pipeline {

struct PhysicsStageInputs {
  GLuint maskField = 0;
  GLuint phys = 0;     // the previous physics field
  GLuint physVel = 0;  // the previous velocity companion
  Vec2 fieldTexel;
  float dt = 1.0f / 60.0f;
  float warm = 0.0f;
  float inertia = 1.0f;
  float stage = 0.0f;  // 0 writes the velocity companion, 1 the physics field
};
void drawPhysics(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                 const PhysicsStageInputs& inputs);

class PhysicsPass : public PassUnit {
 public:
  struct Inputs {
    GLuint maskField = 0;
    Vec2 fieldTexel;
    float dt = 1.0f / 60.0f;
    float inertia = 1.0f;
  };

  // Both pairs cleared when made: the spring starts at rest.
  bool ensure(int width, int height);
  void draw(ffglex::FullscreenQuad& quad, const Inputs& inputs);
  void release() override;

  GLuint physField() const { return phys.newest().texture(); }

  ffglex::ShaderProgram program{"physics"};
  TemporalPair phys;
  TemporalPair physVel;
};

}  // namespace pipeline
