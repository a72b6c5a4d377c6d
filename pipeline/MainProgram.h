#pragma once
// The effect's main program as the frame driver draws it: one build of one
// variant (MainVariant.h), with the framework's uniforms in it found once
// after it linked, so that a frame sets them by location.
#include <array>
#include <cstddef>

#include "gl/ProgramUniforms.h"
#include "gl/ShaderProgram.h"
#include "pipeline/EchoHistoryPass.h"
#include "pipeline/EffectPassInputs.h"
#include "pipeline/FieldProgram.h"

namespace pipeline {

// Texture units of the main pass. Effects sample each field through the
// shared library at its unit, so these numbers are part of the effect contract.
constexpr GLuint kMainInputUnit = 0;
constexpr GLuint kMainMaskFieldUnit = 1;
constexpr GLuint kMainMotionFieldUnit = 3;
constexpr GLuint kMainPhysFieldUnit = 5;
constexpr GLuint kMainRevealFieldUnit = 6;
constexpr GLuint kMainInertiaFieldUnit = 15;
constexpr GLuint kMainPreUnit = kEffectPreUnit;
constexpr GLuint kMainStateUnit = kEffectStateUnit;
constexpr GLuint kMainFirstEchoUnit = 9;

// The rows of kMainFieldSamplers.
enum MainFieldRow : std::size_t {
  kInputRow,
  kMaskFieldRow,
  kMotionFieldRow,
  kPhysFieldRow,
  kInertiaFieldRow,
  kRevealFieldRow,
  kMainFieldRowCount
};

// The input and the fields the main pass binds, with the formats a frame
// gives them: the frame driver binds them and sets their samplers from
// this table, and the warm-up draws with it.
constexpr PassSampler kMainFieldSamplers[kMainFieldRowCount] = {
    {"inputTexture", kMainInputUnit, GL_RGBA8},          {"maskField", kMainMaskFieldUnit, GL_RGBA16F},
    {"motionField", kMainMotionFieldUnit, GL_RGBA16F},   {"physField", kMainPhysFieldUnit, GL_RGBA16F},
    {"inertiaField", kMainInertiaFieldUnit, GL_RGBA16F}, {"revealField", kMainRevealFieldUnit, GL_RGBA8}};

// The framework's uniforms of one build of a main program; the effect's
// standard and parameter uniforms are its owner's. Each sampler is set on
// the frames that bind its texture, as its unit may hold nothing otherwise.
struct MainProgramUniforms {
  // After each build of `program`; every handle is inactive when it is not built.
  void resolve(const ffglex::ShaderProgram& program);

  SamplerUniforms fields;  // kMainFieldSamplers, row for row
  ffglex::Vec2Uniform maxUV;
  ffglex::Vec2Uniform fieldTexel;
  ffglex::Vec2Uniform resolution;
  ffglex::FloatUniform beatClock;
  ffglex::FloatUniform inertiaPre;     // fxInertiaPre
  ffglex::FloatUniform revealMissing;  // fxRevealMissing
  // The effect's services.
  std::array<ffglex::IntUniform, EchoHistoryPass::kMaxSlots> echoTex;
  ffglex::Vec4Uniform echoAge;
  ffglex::IntUniform echoCount;
  ffglex::IntUniform stateTex;
  ffglex::Vec2Uniform stateTexel;
  ffglex::FloatUniform stateDt;
  ffglex::IntUniform preTex;
  ffglex::Vec2Uniform preTexel;
};

// One built main program: the instance's, or a variant's made on first use.
class MainProgram {
 public:
  virtual ~MainProgram() = default;
  virtual const ffglex::ShaderProgram& program() const = 0;
  virtual const MainProgramUniforms& uniforms() const = 0;
  // With the program in use: the effect's standard and parameter uniforms
  // of this frame, by location.
  virtual void sendEffectUniforms() const = 0;
};

}  // namespace pipeline
