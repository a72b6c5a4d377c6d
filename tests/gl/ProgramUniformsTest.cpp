/*
 * Checks uniform handles from look-up to written value. One shader declares a uniform of each
 * kind; the handles are resolved by name, written while the program is in use, and read back
 * through GL by location. The handles are then resolved again after the program is released, which
 * must turn them inactive.
 */
#include <vector>

#include "gl/ProgramUniforms.h"
#include "gl/ScopedGuards.h"
#include "gl/ShaderProgram.h"
#include "tests/gl/GLToolkitTestSupport.h"
#include "tests/support/GLTest.h"

namespace {

using ProgramUniformsTest = testsupport::GLTest;

// Each uniform feeds the output colour, because a linker may drop an unused uniform, and its
// location would then be -1 as if it had never been declared.
const char* const kAllKinds = R"(#version 410 core
uniform float f;
uniform vec2 v2;
uniform vec3 v3;
uniform vec4 v4;
uniform int i;
out vec4 c;
void main() { c = vec4(f + v2.x + v3.y + v4.z + float(i)); }
)";

struct AllKinds {
  ffglex::FloatUniform f;
  ffglex::Vec2Uniform v2;
  ffglex::Vec3Uniform v3;
  ffglex::Vec4Uniform v4;
  ffglex::IntUniform i;
  ffglex::FloatUniform missing;
};

void resolveAll(const ffglex::ShaderProgram& program, AllKinds& uniforms) {
  ffglex::resolveUniforms(program, {{uniforms.f, "f"},
                                    {uniforms.v2, "v2"},
                                    {uniforms.v3, "v3"},
                                    {uniforms.v4, "v4"},
                                    {uniforms.i, "i"},
                                    {uniforms.missing, "notDeclared"}});
}

TEST_F(ProgramUniformsTest, ResolvedHandlesWriteTheirUniformsAndMissingNamesAreInactive) {
  ffglex::ShaderProgram program;
  ASSERT_TRUE(program.compile(gltests::kPassThroughVS, kAllKinds));
  AllKinds uniforms;
  resolveAll(program, uniforms);
  EXPECT_TRUE(uniforms.f.isActive() && uniforms.v2.isActive() && uniforms.v3.isActive() && uniforms.v4.isActive() &&
              uniforms.i.isActive());
  EXPECT_FALSE(uniforms.missing.isActive());
  const GLuint id = program.programId();
  {
    // GL writes uniforms into the program in use, so the setters need this guard around them.
    ffglex::ScopedProgramUse use(id);
    uniforms.f.set(1.5f);
    uniforms.v2.set(2.0f, -2.5f);
    uniforms.v3.set(3.0f, 3.5f, -3.25f);
    uniforms.v4.set(4.0f, 4.5f, 4.75f, -4.0f);
    uniforms.i.set(-7);
    uniforms.missing.set(9.0f);  // location -1: GL ignores it
  }
  // Covers the whole block: neither the write at location -1 nor a setter of the wrong type may
  // leave an error.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // GL fills in as many floats as the uniform has components, at most four here, so the array has
  // room for a vec4 and count trims the rest. The test values are exact in binary, which allows
  // comparison without a tolerance.
  auto read = [&](const ffglex::UniformLocation& uniform, int count) {
    float values[4] = {};
    glGetUniformfv(id, uniform.location(), values);
    return std::vector<float>(values, values + count);
  };
  EXPECT_EQ(read(uniforms.f, 1), std::vector<float>({1.5f}));
  EXPECT_EQ(read(uniforms.v2, 2), std::vector<float>({2.0f, -2.5f}));
  EXPECT_EQ(read(uniforms.v3, 3), std::vector<float>({3.0f, 3.5f, -3.25f}));
  EXPECT_EQ(read(uniforms.v4, 4), std::vector<float>({4.0f, 4.5f, 4.75f, -4.0f}));
  GLint integer = 0;
  glGetUniformiv(id, uniforms.i.location(), &integer);
  EXPECT_EQ(integer, -7);
  program.release();

  // Resolved against a released program, every handle is inactive again.
  resolveAll(program, uniforms);
  EXPECT_FALSE(uniforms.f.isActive() || uniforms.v4.isActive() || uniforms.i.isActive());
}

}  // namespace
