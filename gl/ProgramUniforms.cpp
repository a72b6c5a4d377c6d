/*
 * Fills uniform handles with the locations GL reports for their names in a program.
 */
#include "gl/ProgramUniforms.h"

#include "gl/ShaderProgram.h"

namespace ffglex {

// An unbuilt program overwrites the location with -1, so none from an earlier build stays.
void UniformLocation::resolve(const ShaderProgram& program, const char* name) {
  where = program.isReady() ? glGetUniformLocation(program.programId(), name) : -1;
}

void resolveUniforms(const ShaderProgram& program, std::initializer_list<NamedUniform> table) {
  for (const NamedUniform& row : table) row.uniform.resolve(program, row.name);
}

}  // namespace ffglex
