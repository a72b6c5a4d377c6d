#pragma once
// What the effect's own side programs (pre-pass and state passes) read
// besides their own targets: the input and the analysis fields on the main
// pass's texture units, and the effect's standard and parameter uniforms.
#include <optional>

#include "gl/ProgramUniforms.h"
#include "pipeline/PassCommon.h"

namespace pipeline {

// Uploads the effect's standard frame uniforms and its parameter uniforms
// into a program that is in use (the effect owns both).
class EffectUniformSource {
 public:
  virtual ~EffectUniformSource() = default;
  virtual void sendEffectUniforms(ffglex::ShaderProgram& program) const = 0;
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
  // `resolution` set to `size`, the size the pass stands for.
  void set(ffglex::ShaderProgram& program, const EffectPassInputs& inputs, Vec2 size) const;

 private:
  ffglex::Vec2Uniform resolution;
  ffglex::Vec2Uniform maxUV;
  ffglex::Vec2Uniform fieldTexel;
  ffglex::FloatUniform beatClock;
};

}  // namespace pipeline
