#pragma once
// One build of the effect's main program, the instance's or a variant's, with
// every uniform its frames set found once after it linked: the framework's,
// which the frame driver sets, and the effect's standard and parameter
// uniforms, whose values the effect gives.
#include "gl/ShaderProgram.h"
#include "host/QuickstartPlugin.h"
#include "pipeline/MainProgram.h"

class EffectMainProgram final : public pipeline::MainProgram {
 public:
  // `program` is built and released by its owner, who calls resolve() after each build.
  explicit EffectMainProgram(const ffglex::ShaderProgram& program) : built(program) {}

  // Finds every uniform in the program (each inactive when it is not built);
  // `owner` gives the values of the effect's uniforms from then on.
  void resolve(const ffglqs::Plugin& owner);
  // After the program is released: every handle inactive, until resolve().
  void clear();

  const ffglex::ShaderProgram& program() const override { return built; }
  const pipeline::MainProgramUniforms& uniforms() const override { return framework; }
  void sendEffectUniforms() const override;

 private:
  const ffglex::ShaderProgram& built;
  const ffglqs::Plugin* effect = nullptr;
  pipeline::MainProgramUniforms framework;
  ffglqs::EffectUniformLocations effectUniforms;
};
