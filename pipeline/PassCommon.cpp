/*
 * Points samplers at their units and compiles field programs, which all share the vertex shader
 * kFieldVS.
 */
#include "pipeline/PassCommon.h"

namespace pipeline {

void setSamplerUnits(ffglex::ShaderProgram& program, SamplerTable samplers) {
  for (const PassSampler& sampler : samplers) program.setInt(sampler.name, static_cast<int>(sampler.unit));
}

void setSamplerUnitsOnce(ffglex::ShaderProgram& program, SamplerTable samplers) {
  ffglex::ScopedProgramUse use(program.programId());
  setSamplerUnits(program, samplers);
}

bool buildFieldProgram(ffglex::ShaderProgram& program, const char* fragmentSource) {
  return program.compile(kFieldVS, fragmentSource);
}

bool buildFieldProgramOnce(ffglex::ShaderProgram& program, const char* fragmentSource, bool& failed) {
  if (program.isReady()) return true;
  // Tested after isReady() and before compiling, so a broken text costs one compile and not one
  // per frame.
  if (failed) return false;
  if (buildFieldProgram(program, fragmentSource)) return true;
  program.release();
  failed = true;
  return false;
}

}  // namespace pipeline
