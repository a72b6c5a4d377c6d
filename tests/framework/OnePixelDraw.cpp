/*
 * Draws a quad with a given program into a 1x1 float target and returns that texel, so a test can
 * read a shader's result as four numbers. SetUp makes the quad and target that each draw reuses;
 * the caller supplies the uniforms and textures.
 */
#include "tests/framework/OnePixelDraw.h"

#include <memory>

#include "gl/ScopedGuards.h"

namespace frameworktest {

const char kEffectVertexShader[] = R"(#version 410 core
uniform vec2 maxUV;
layout(location = 0) in vec4 vPosition;
layout(location = 1) in vec2 vUV;
out vec2 i_uv;
void main()
{
    gl_Position = vPosition;
    i_uv = vUV * maxUV;
}
)";

namespace {

// Binds a texture on one unit for the length of a draw, then leaves that unit
// empty and unit 0 active, as the plug-in's passes do.
class UnitBinding {
 public:
  explicit UnitBinding(const TextureOnUnit& binding) : unit(binding.unit) {
    ffglex::ScopedTextureUnit active(unit);
    glBindTexture(GL_TEXTURE_2D, binding.texture);
  }
  ~UnitBinding() {
    ffglex::ScopedTextureUnit active(unit);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  UnitBinding(const UnitBinding&) = delete;
  UnitBinding& operator=(const UnitBinding&) = delete;

 private:
  GLuint unit;
};

}  // namespace

void OnePixelDraw::SetUp() {
  testsupport::GLTest::SetUp();
  // The ASSERTs in the base SetUp return only from there, so without this check the quad would be
  // created after a failed set-up.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(quad.create());
  ASSERT_TRUE(target.allocate(1, 1, GL_RGBA32F));
}

void OnePixelDraw::TearDown() {
  quad.release();
  target.release();
}

std::array<float, 4> OnePixelDraw::draw(ffglex::ShaderProgram& program,
                                        const std::function<void(ffglex::ShaderProgram&)>& setUniforms,
                                        const std::vector<TextureOnUnit>& textures) {
  // Saved by hand because the draw needs a 1x1 viewport and the caller's must come back
  // afterwards.
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  {
    ffglex::ScopedFramebufferBinding framebuffer(target.framebufferName());
    glViewport(0, 0, 1, 1);
    ffglex::ScopedProgramUse use(program.programId());
    // Runs while the program is in use, as glUniform calls write to the current program.
    setUniforms(program);
    // Held by pointer because UnitBinding cannot be copied or moved, which a growing vector would
    // need.
    std::vector<std::unique_ptr<UnitBinding>> bindings;
    for (const TextureOnUnit& binding : textures) bindings.push_back(std::make_unique<UnitBinding>(binding));
    quad.draw();
  }
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  const std::vector<float> pixel = testsupport::readFramebufferRGBA32F(target.framebufferName(), 1, 1);
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

}  // namespace frameworktest
