#pragma once
// Runs a fragment program over a single RGBA32F texel and reads the result
// back, so GLSL functions can be checked value by value on real GL.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gl/FullscreenQuad.h"
#include "gl/RenderTarget.h"
#include "gl/ShaderProgram.h"
#include "tests/support/GLTest.h"

namespace frameworktest {

// The quick-start vertex shader: i_uv is vUV scaled by maxUV.
extern const char kEffectVertexShader[];

struct TextureOnUnit {
  GLuint unit;
  GLuint texture;
};

class OnePixelDraw : public testsupport::GLTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Draws the quad with `program` (uniforms set by `setUniforms` while the
  // program is in use) into the 1x1 target and returns its RGBA.
  std::array<float, 4> draw(ffglex::ShaderProgram& program,
                            const std::function<void(ffglex::ShaderProgram&)>& setUniforms,
                            const std::vector<TextureOnUnit>& textures = {});

 private:
  ffglex::FullscreenQuad quad;
  ffglex::RenderTarget target;
};

}  // namespace frameworktest
