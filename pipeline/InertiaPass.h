#pragma once
// The inertia low-pass for big outputs: once per frame at field size instead
// of nine taps per output pixel in the main pass. Draw contract as in
// MaskFieldPass.h.
#include "pipeline/FieldProgram.h"
#include "pipeline/PassCommon.h"
#include "pipeline/ProgramWarmUp.h"

extern const char kInertiaFS[];

namespace pipeline {

struct InertiaInputs {
  GLuint phys = 0;
  float aspYX = 1.0f;  // output height over width, keeps the low-pass disc round on screen
};
class InertiaProgram : public FieldProgram {
 public:
  explicit InertiaProgram(const char* name = "inertia");
  void draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const InertiaInputs& inputs) const;

 private:
  void resolveUniforms(const ffglex::ShaderProgram& program) override;

  struct Uniforms {
    ffglex::FloatUniform aspYX;
  } uniforms;
};

class InertiaPass : public PassUnit {
 public:
  // The program, for an effect that leaves inertia to the framework.
  bool build(const PassBuildContext& context) override;
  // The once-per-frame low-pass runs for big outputs only.
  void warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad, const PassWarmUpContext& context) override;

  bool ensure(int width, int height);
  void draw(ffglex::FullscreenQuad& quad, const InertiaInputs& inputs) { program.draw(quad, target, inputs); }
  void release() override;

  bool ready() const { return program.isReady() && target.exists(); }
  GLuint inertiaField() const { return target.texture(); }
  const ffglex::RenderTarget& lowPassTarget() const { return target; }
  const ffglex::ShaderProgram& lowPassProgram() const { return program.program(); }

 private:
  InertiaProgram program{"inertia"};
  ffglex::RenderTarget target;
};

}  // namespace pipeline
