#pragma once
// The physics field: optical-flow body velocity with an inertial spring
// driven by the body's acceleration. Each frame writes the velocity companion
// and the field from the previous frame's pair. Two forms compute the same:
// - one draw (the usual form): a small pass takes the signal's derivatives
//   once per field texel into a padded target, then one draw writes both
//   results through two colour attachments;
// - two stages (the general form, also the reference of the tests): each
//   stage recomputes everything and writes one of the results. It runs when
//   the one-draw form cannot be built or its targets cannot be made.
// Draw contract as in MaskFieldPass.h.
#include "pipeline/FieldProgram.h"
#include "pipeline/MultiTargetFramebuffer.h"
#include "pipeline/PassCommon.h"
#include "pipeline/ProgramWarmUp.h"
#include "pipeline/TemporalPair.h"

extern const char kPhysicsFieldFS[];  // the computation both forms share
extern const char kPhysicsFS[];
extern const char kPhysicsGradientFS[];
extern const char kPhysicsOneDrawFS[];

namespace pipeline {

// The whole fragment texts of the two forms: each program's own text with the
// shared computation after its version line. Made on first use, kept for the
// life of the process.
const char* physicsTwoStageSource();
const char* physicsOneDrawSource();

// --- The two-stage form ---------------------------------------------------------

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
class PhysicsStageProgram : public FieldProgram {
 public:
  explicit PhysicsStageProgram(const char* name = "physics");
  void draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const PhysicsStageInputs& inputs) const;

 private:
  void resolveUniforms(const ffglex::ShaderProgram& program) override;

  struct Uniforms {
    ffglex::Vec2Uniform fieldTexel;
    ffglex::FloatUniform dt;
    ffglex::FloatUniform warm;
    ffglex::FloatUniform inertia;
    ffglex::FloatUniform stage;
  } uniforms;
};

// --- The one-draw form -----------------------------------------------------------

// The derivatives of this frame's signal into `out`, which is the field's
// size plus one texel on every side.
struct SignalGradientInputs {
  GLuint maskField = 0;
  GLuint physVel = 0;  // the previous velocity companion (last frame's signal)
};
// Its only uniforms are its samplers.
class SignalGradientProgram : public FieldProgram {
 public:
  explicit SignalGradientProgram(const char* name = "physics gradients");
  void draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const SignalGradientInputs& inputs) const;
};

// Both results at once: the companion into `out`'s first texture, the field
// into its second.
struct PhysicsOneDrawInputs {
  GLuint maskField = 0;
  GLuint gradients = 0;  // this frame's, from SignalGradientProgram
  GLuint phys = 0;       // the previous physics field
  GLuint physVel = 0;    // the previous velocity companion
  Vec2 fieldTexel;
  float dt = 1.0f / 60.0f;
  float warm = 0.0f;
  float inertia = 1.0f;
};
class PhysicsOneDrawProgram : public FieldProgram {
 public:
  explicit PhysicsOneDrawProgram(const char* name = "physics one draw");
  void draw(ffglex::FullscreenQuad& quad, const MultiTargetFramebuffer& out, const PhysicsOneDrawInputs& inputs) const;

 private:
  void resolveUniforms(const ffglex::ShaderProgram& program) override;

  struct Uniforms {
    ffglex::Vec2Uniform fieldTexel;
    ffglex::FloatUniform dt;
    ffglex::FloatUniform warm;
    ffglex::FloatUniform inertia;
  } uniforms;
};

class PhysicsPass : public PassUnit {
 public:
  struct Inputs {
    GLuint maskField = 0;
    Vec2 fieldTexel;
    float dt = 1.0f / 60.0f;
    float inertia = 1.0f;
  };

  // The two-stage program from `source` (physicsTwoStageSource()), at
  // instance creation; the one-draw form is built on first use.
  bool build(const char* source) { return program.build(source); }
  bool build(const PassBuildContext& context) override;
  // The usual form's two draws; the two-stage form's only if that is not to be had.
  void warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad, const PassWarmUpContext& context) override;

  // Both pairs, cleared when made: the spring starts at rest. Then the
  // one-draw form: its programs on first use (a failure is not retried until
  // release()) and its targets; without them the two-stage form runs.
  bool ensure(int width, int height);
  void draw(ffglex::FullscreenQuad& quad, const Inputs& inputs);
  void release() override;

  GLuint physField() const { return phys.newest().texture(); }
  // The next draw takes the one-draw form.
  bool oneDrawReady() const;
  // The one-draw form's programs, built on first use; false when they do not
  // build (not tried again until release()).
  bool ensureOneDrawPrograms();

  // The physics field's pair and its velocity companion's.
  const TemporalPair& history() const { return phys; }
  const TemporalPair& velocityHistory() const { return physVel; }
  // The one-draw form's padded derivatives.
  const ffglex::RenderTarget& gradientTarget() const { return gradients; }
  const ffglex::ShaderProgram& twoStageProgram() const { return program.program(); }
  const ffglex::ShaderProgram& gradientsProgram() const { return gradientProgram.program(); }
  const ffglex::ShaderProgram& oneDrawFormProgram() const { return oneDrawProgram.program(); }

  // For tests: as if the one-draw programs had failed to build, which only
  // release() forgets; the pass then keeps to the two-stage form. A real
  // failing build needs a broken driver.
  void markOneDrawBuildFailedForTest() { oneDrawBuildFailed = true; }

 private:
  // The two-stage form.
  PhysicsStageProgram program{"physics"};
  // The one-draw form.
  SignalGradientProgram gradientProgram{"physics gradients"};
  PhysicsOneDrawProgram oneDrawProgram{"physics one draw"};
  bool oneDrawBuildFailed = false;
  ffglex::RenderTarget gradients;

  TemporalPair phys;
  TemporalPair physVel;

  bool ensureOneDrawTargets(int width, int height);
  void releaseOneDrawTargets();
  // The framebuffer that writes the next entries of both pairs, or none.
  const MultiTargetFramebuffer* nextOutputs() const;

  // One per entry of the pairs: [i] writes physVel entry i and phys entry i.
  MultiTargetFramebuffer outputs[2];
};

}  // namespace pipeline
