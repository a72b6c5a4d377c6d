#pragma once
// Runs pieces of the shared shader library on real GL. A probe is a tiny
// fragment program built the way the framework builds an effect's program
// (scaffold preamble, parameter uniforms, safe math, then the library and the
// probe's own main through the safe-math rewrite); it is drawn into a small
// RGBA32F target and read back as floats.
#include <array>
#include <string>
#include <vector>

#include "gl/FullscreenQuad.h"
#include "gl/RenderTarget.h"
#include "gl/ShaderProgram.h"
#include "tests/support/GLTest.h"

namespace glsltest {

using Rgba = std::array<float, 4>;

// The complete fragment text of a probe. `globals` go after the library;
// `body` is the inside of main, with `uv` (0..1 over the target, at pixel
// centres) in scope, and must assign fragColor.
std::string composeProbeSource(const std::string& globals, const std::string& body);

// Fixed texture units of the main program's samplers.
enum Unit : int {
  kInputUnit = 0,
  kMaskFieldUnit = 1,
  kMotionFieldUnit = 3,
  kPreUnit = 4,
  kPhysFieldUnit = 5,
  kStateUnit = 8,
  kEchoUnit0 = 9,
};

class LibraryProbeTest : public testsupport::GLTest {
 protected:
  void TearDown() override;

  // Builds the probe; false when it does not compile (the driver's log is on
  // standard output then).
  bool buildProbe(const std::string& body, const std::string& globals = "");

  // Uniform values for the following draws (maxUV starts at (1, 1) and
  // resolution at the target size unless set here).
  void setFloat(const std::string& name, float x);
  void setVec2(const std::string& name, float x, float y);
  void setVec3(const std::string& name, float x, float y, float z);
  void setVec4(const std::string& name, const Rgba& v);
  void setInt(const std::string& name, int i);

  // An RGBA32F texture (rows bottom first, linear filtering, clamp to edge)
  // that the fixture deletes after the test.
  GLuint makeTexture(int width, int height, const std::vector<float>& texels);
  // A texture filled with one value.
  GLuint makeUniformTexture(int width, int height, const Rgba& value);
  // Binds `texture` on `unit` and points the sampler `samplerName` at it.
  void bindTexture(const std::string& samplerName, int unit, GLuint texture);

  // Draws the probe over a width x height target; texels bottom row first.
  std::vector<Rgba> draw(int width, int height);
  Rgba drawOne() { return draw(1, 1).front(); }

 private:
  struct UniformValue {
    std::string name;
    int components;  // 1..4 floats, 0 for an int
    Rgba value;
    int integer;
  };
  struct TextureBinding {
    std::string samplerName;
    int unit;
    GLuint texture;
  };

  void setUniform(const UniformValue& uniform);
  void applyUniforms(int width, int height);

  ffglex::ShaderProgram program;
  ffglex::FullscreenQuad quad;
  ffglex::RenderTarget target;
  std::vector<UniformValue> uniforms;
  std::vector<TextureBinding> bindings;
  std::vector<GLuint> textures;
};

// Names a case table entry in test output.
inline std::string rgbaText(const Rgba& v) {
  return "(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ", " +
         std::to_string(v[3]) + ")";
}

// Component-wise comparison with a tolerance, reporting both values.
::testing::AssertionResult nearRgba(const Rgba& actual, const Rgba& expected, float tolerance);

}  // namespace glsltest
