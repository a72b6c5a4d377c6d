#include "pipeline/PassCommon.h"

namespace pipeline {

bool buildFieldProgram(ffglex::ShaderProgram& program, const char* fragmentSource) {
  return program.compile(kFieldVS, fragmentSource);
}

}  // namespace pipeline
