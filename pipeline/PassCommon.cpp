#include "pipeline/PassCommon.h"

#include "pipeline/FieldProgram.h"

namespace pipeline {

void setSamplerUnits(const ffglex::ShaderProgram& program, SamplerTable samplers) {
  SamplerUniforms found;
  found.resolve(program, samplers);
  found.pointAtUnits(program);
}

void setSamplerUnitsOnce(ffglex::ShaderProgram& program, SamplerTable samplers) {
  if (program.isReady()) setSamplerUnits(program, samplers);
}

bool buildFieldProgram(ffglex::ShaderProgram& program, const char* fragmentSource) {
  return program.compile(kFieldVS, fragmentSource);
}

bool buildFieldProgramOnce(ffglex::ShaderProgram& program, const char* fragmentSource, bool& failed) {
  if (program.isReady()) return true;
  if (failed) return false;
  if (buildFieldProgram(program, fragmentSource)) return true;
  program.release();
  failed = true;
  return false;
}

}  // namespace pipeline
