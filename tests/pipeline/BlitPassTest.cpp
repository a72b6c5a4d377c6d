// The upscaling copy on real GL: a small picture stretched bilinearly over the
// bound framebuffer and viewport, with the GL state left as the pass promises.
#include <gtest/gtest.h>

#include <vector>

#include "gl/FullscreenQuad.h"
#include "gl/RenderTarget.h"
#include "gl/ScopedGuards.h"
#include "pipeline/BlitPass.h"
#include "tests/support/GLTest.h"

namespace {

class BlitPassTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ASSERT_TRUE(pipeline::buildFieldProgram(program, kBlitFS));
    ASSERT_TRUE(quad.create());
  }
  void TearDown() override {
    if (source) glDeleteTextures(1, &source);
    target.release();
    quad.release();
    program.release();
  }

  ffglex::ShaderProgram program;
  ffglex::FullscreenQuad quad;
  ffglex::RenderTarget target;
  GLuint source = 0;
};

TEST_F(BlitPassTest, StretchesTheSourceBilinearlyOverTheViewport) {
  // Two texels, red and blue, stretched over four pixels: the outer pixels
  // sit beyond the texel centres (clamped), the inner two blend 3:1.
  source = testsupport::makeTextureRGBA32F(2, 1, {1, 0, 0, 1, 0, 0, 1, 0.5f});
  ASSERT_TRUE(target.allocate(4, 1, GL_RGBA32F));
  {
    ffglex::ScopedFramebufferBinding bind(target.framebufferName());
    glViewport(0, 0, 4, 1);
    pipeline::drawBlit(program, quad, source);
  }
  const std::vector<float> out = testsupport::readFramebufferRGBA32F(target.framebufferName(), 4, 1);
  const std::vector<float> expected = {1, 0, 0, 1, 0.75f, 0, 0.25f, 0.875f, 0.25f, 0, 0.75f, 0.625f, 0, 0, 1, 0.5f};
  ASSERT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-3f) << "channel " << i;
}

TEST_F(BlitPassTest, DrawsOnlyInsideTheBoundViewportAndLeavesNothingBound) {
  source = testsupport::makeTextureRGBA32F(1, 1, {0.25f, 0.5f, 0.75f, 1});
  ASSERT_TRUE(target.allocate(4, 4, GL_RGBA32F));
  {
    ffglex::ScopedFramebufferBinding bind(target.framebufferName());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(2, 2, 2, 2);        // a host viewport that is not the whole target
    glActiveTexture(GL_TEXTURE3);  // the pass chooses its own unit
    pipeline::drawBlit(program, quad, source);

    GLint value = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(value, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 2);
    EXPECT_EQ(viewport[2], 2);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(static_cast<GLuint>(value), target.framebufferName());
  }
  const std::vector<float> out = testsupport::readFramebufferRGBA32F(target.framebufferName(), 4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool inside = x >= 2 && y >= 2;
      const float* texel = &out[(y * 4 + x) * 4];
      EXPECT_NEAR(texel[0], inside ? 0.25f : 0.0f, 1e-4f) << x << "," << y;
      EXPECT_NEAR(texel[3], inside ? 1.0f : 0.0f, 1e-4f) << x << "," << y;
    }
  }
}

}  // namespace
