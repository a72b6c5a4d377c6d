/*
 * Builds a pass program and then finds its uniform handles and sets its sampler units again. Build
 * and release both end in resolveAll(), so the handles follow the shader's current state. Sampler
 * handles share row numbers with their table.
 */
#include "pipeline/FieldProgram.h"

namespace pipeline {

void SamplerUniforms::resolve(const ffglex::ShaderProgram& program, SamplerTable table) {
  rows = table;
  std::size_t row = 0;
  for (const PassSampler& sampler : table) {
    if (row == kMaxRows) break;
    handles[row++].resolve(program, sampler.name);
  }
  // Rows beyond the table are cleared so that no handle from an earlier, longer table stays
  // active.
  for (; row < kMaxRows; ++row) handles[row].clear();
}

void SamplerUniforms::pointAtUnits(const ffglex::ShaderProgram& program) const {
  if (!program.isReady()) return;
  std::size_t row = 0;
  for (const PassSampler& sampler : rows) {
    if (row == kMaxRows) break;
    const ffglex::IntUniform& handle = handles[row++];
    if (handle.isActive()) glProgramUniform1i(program.programId(), handle.location(), static_cast<GLint>(sampler.unit));
  }
}

bool FieldProgram::build(const char* fragmentSource) {
  const bool built = buildFieldProgram(shader, fragmentSource);
  // A text that fails to build leaves no program; a missing one keeps the last.
  resolveAll();
  return built;
}

bool FieldProgram::buildOnce(const char* fragmentSource, bool& failed) {
  if (shader.isReady()) return true;
  // The caller keeps this flag, so a broken text costs one build attempt, not one per frame.
  if (failed) return false;
  if (build(fragmentSource)) return true;
  release();
  failed = true;
  return false;
}

void FieldProgram::release() {
  shader.release();
  resolveAll();
}

void FieldProgram::resolveAll() {
  samplerUniforms.resolve(shader, samplerTable);
  // Linking resets sampler uniforms to unit 0, so each build has to set them again.
  samplerUniforms.pointAtUnits(shader);
  resolveUniforms(shader);
}

}  // namespace pipeline
