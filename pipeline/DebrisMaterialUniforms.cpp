/*
 * Looks up and sends a material's values as uniforms, driven by one shared table of names and
 * member pointers.
 */
#include "pipeline/DebrisMaterialUniforms.h"

#include <cstddef>

namespace pipeline {

void DebrisMaterialUniforms::resolve(const ffglex::ShaderProgram& program) {
  for (std::size_t i = 0; i < floats.size(); ++i) floats[i].resolve(program, debrisMaterialFloats[i].name);
  shape.resolve(program, "mShape");
}

void DebrisMaterialUniforms::set(const DebrisMaterial& material) const {
  // Entry i must be the one resolve() used for floats[i], or values reach the wrong uniforms.
  for (std::size_t i = 0; i < floats.size(); ++i) floats[i].set(material.*debrisMaterialFloats[i].value);
  shape.set(material.mShape);
}

void DebrisMaterialUniforms::clear() {
  for (ffglex::FloatUniform& value : floats) value.clear();
  shape.clear();
}

}  // namespace pipeline
