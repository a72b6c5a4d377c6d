#pragma once
// The uniforms a debris program reads a material through: every float of a
// row under its own name, and the shape. Found once after the program links;
// a frame sets them by location.
#include <array>

#include "gl/ProgramUniforms.h"
#include "pipeline/DebrisMaterials.h"

namespace pipeline {

class DebrisMaterialUniforms {
 public:
  // After each successful build of `program`; a value it does not read stays -1.
  void resolve(const ffglex::ShaderProgram& program);
  // With the program in use: every value of `material`.
  void set(const DebrisMaterial& material) const;
  void clear();

 private:
  std::array<ffglex::FloatUniform, kDebrisMaterialFloatCount> floats;
  ffglex::IntUniform shape;
};

}  // namespace pipeline
