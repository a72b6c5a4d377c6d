#pragma once
// What the effect's own side programs (pre-pass and state passes) read
// besides their own targets: the input and the analysis fields on the main
// pass's texture units, and the effect's standard and parameter uniforms.
#include <memory>
#include <optional>

#include "gl/ProgramUniforms.h"
#include "pipeline/PassCommon.h"

namespace pipeline {

// The effect's standard frame uniforms and its parameter uniforms, found in
// one side program: `send`, with that program in use, uploads this frame's.
class EffectUniformBinding {
 public:
  virtual ~EffectUniformBinding() = default;
  virtual void send() const = 0;
};

// The effect owns both kinds of uniform; a side program finds them once
// after it links and keeps the binding.
class EffectUniformSource {
 public:
  virtual ~EffectUniformSource() = default;
  virtual std::unique_ptr<EffectUniformBinding> bindEffectUniforms(const ffglex::ShaderProgram& program) const = 0;
};

struct EffectPassInputs {
  GLuint input = 0;
  GLuint maskField = 0;
  GLuint motionField = 0;  // 0: the effect has no motion field
  GLuint physField = 0;
  Vec2 maxUV;
  Vec2 fieldTexel;
  float beatClock = 0.0f;
  const EffectUniformSource* uniforms = nullptr;
};

// Texture units shared with the main pass: an effect's code samples each
// field at the same unit in every program.
constexpr GLuint kEffectInputUnit = 0;
constexpr GLuint kEffectMaskFieldUnit = 1;
constexpr GLuint kEffectMotionFieldUnit = 3;
constexpr GLuint kEffectPreUnit = 4;
constexpr GLuint kEffectPhysFieldUnit = 5;
constexpr GLuint kEffectStateUnit = 8;

// The input and the fields bound on their units for the length of a draw.
class ScopedEffectPassTextures {
 public:
  explicit ScopedEffectPassTextures(const EffectPassInputs& inputs);

 private:
  ScopedUnitTexture input;
  ScopedUnitTexture maskField;
  std::optional<ScopedUnitTexture> motionField;
  ScopedUnitTexture physField;
};

// The framework's uniforms of one side program, found once after it links.
class EffectPassUniforms {
 public:
  // Right after `program` links: its samplers pointed at the units above
  // (the motion field's only for an effect that has one) and the handles found.
  void resolve(ffglex::ShaderProgram& program, bool motionField);
  // With `program` in use: the effect's uniforms, then the framework's, with
  // `resolution` set to `size`, the size the pass stands for. The effect's
  // are found on the first frame that brings them, and again when another
  // effect source comes or the program was built again.
  void set(const ffglex::ShaderProgram& program, const EffectPassInputs& inputs, Vec2 size);

 private:
  std::unique_ptr<EffectUniformBinding> effect;
  const EffectUniformSource* effectSource = nullptr;  // whose uniforms `effect` holds
  ffglex::Vec2Uniform resolution;
  ffglex::Vec2Uniform maxUV;
  ffglex::Vec2Uniform fieldTexel;
  ffglex::FloatUniform beatClock;
};

}  // namespace pipeline
