#pragma once
// Uniforms of one program, each found by name once after the program links
// and set afterwards by location alone: a frame does no name look-up.
#include <initializer_list>

#include "gl/GL.h"

namespace ffglex {

class ShaderProgram;

// The location of one uniform; -1 (which GL ignores when set) until resolved,
// for a name the program lacks and for a program that is not built.
class UniformLocation {
 public:
  GLint location() const { return where; }
  bool isActive() const { return where >= 0; }
  void resolve(const ShaderProgram& program, const char* name);
  void clear() { where = -1; }

 protected:
  GLint where = -1;
};

// With the program in use, `set` writes the uniform.
class FloatUniform : public UniformLocation {
 public:
  void set(float x) const { glUniform1f(where, x); }
};
class Vec2Uniform : public UniformLocation {
 public:
  void set(float x, float y) const { glUniform2f(where, x, y); }
};
class Vec3Uniform : public UniformLocation {
 public:
  void set(float x, float y, float z) const { glUniform3f(where, x, y, z); }
};
class Vec4Uniform : public UniformLocation {
 public:
  void set(float x, float y, float z, float w) const { glUniform4f(where, x, y, z, w); }
};
class IntUniform : public UniformLocation {
 public:
  void set(int i) const { glUniform1i(where, i); }
};

// One row of a program's uniform table: the handle and its name in the GLSL text.
struct NamedUniform {
  UniformLocation& uniform;
  const char* name;
};

// Resolves every handle of the table against `program` (each -1 when the
// program is not built); call it after each successful build.
void resolveUniforms(const ShaderProgram& program, std::initializer_list<NamedUniform> table);

}  // namespace ffglex
