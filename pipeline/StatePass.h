#pragma once
// The state passes: an effect's memory from frame to frame (trails, growth),
// one or more passes per frame by the effect's own state program into a
// ping-pong pair; each pass reads the previous one's result. The main pass
// samples the newest as stateTex.
#include "pipeline/EffectPassInputs.h"
#include "pipeline/TemporalPair.h"

namespace pipeline {

struct StateSettings {
  bool on = false;
  float scale = 1.0f;  // fraction of the host viewport
  int iterations = 1;  // passes per frame
};

class StatePass : public PassUnit {
 public:
  struct Inputs {
    EffectPassInputs effect;
    GLuint preTex = 0;  // 0: no pre picture this frame
    Vec2 preTexel;
    Vec2 viewport;  // the host viewport: the state's resolution
    int iterations = 1;
  };

  // The effect's state program, when it switched the state passes on.
  bool build(const PassBuildContext& context) override;

  // The pair at this size and its clock for a frame at host time `now`: the
  // memory is cleared on the first frame, when the pair was just made and
  // after a pause. False when the driver refuses the pair (only the clock
  // moves then; the next frame tries again).
  bool ensure(int width, int height, double now);
  // The caller's framebuffers come back; the caller restores its viewport.
  void draw(ffglex::FullscreenQuad& quad, const Inputs& inputs);
  void release() override;

  bool ready() const { return memory.exists(); }
  GLuint stateTex() const { return memory.newest().texture(); }
  Vec2 texel() const;
  // Seconds since the memory's last frame, as its own clock (ensure) counts them.
  float frameInterval() const { return dt; }

  // For tests: the memory's pair.
  const TemporalPair& history() const { return memory; }
  const ffglex::ShaderProgram& stateProgram() const { return program; }

 private:
  ffglex::ShaderProgram program{"state"};
  struct Uniforms {
    EffectPassUniforms effect;
    ffglex::IntUniform stateIter;
    ffglex::Vec2Uniform stateTexel;
    ffglex::FloatUniform stateDt;
    ffglex::Vec2Uniform preTexel;
  } uniforms;
  TemporalPair memory;
  // The memory's clock: host time of its last frame (< 0: none yet) and the interval since.
  double lastTime = -1.0;
  float dt = 1.0f / 60.0f;
};

}  // namespace pipeline
