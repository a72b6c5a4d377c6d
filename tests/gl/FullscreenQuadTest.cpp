/*
 * Draws a full-screen quad into a 2x2 target and reads the texels back to check orientation, GL
 * bindings and object lifetime. The fixture owns the target and one program, while each test makes
 * its own quads, since their creation and release are what is being tested. Drawing goes through
 * gltests::drawThrough, which binds the target and the program, and readTarget then fetches the
 * result as floats. Binding checks ask GL directly, so they don't depend on what the quad reports
 * about itself.
 */
#include <array>
#include <vector>

#include "gl/FullscreenQuad.h"
#include "gl/ScopedGuards.h"
#include "tests/gl/GLToolkitTestSupport.h"
#include "tests/support/GLTest.h"

namespace {

// GL answers 0 when nothing is bound, which is what the tests compare with.
GLint currentBinding(GLenum query) {
  GLint name = 0;
  glGetIntegerv(query, &name);
  return name;
}

class FullscreenQuadTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    // The base class goes first, because allocating the target already needs a current GL context.
    testsupport::GLTest::SetUp();
    ASSERT_TRUE(target.allocate(2, 2, GL_RGBA8));
  }
  void TearDown() override {
    program.release();
    target.release();
  }

  // Four floats per texel, lower row first and left to right, which is the order in which the
  // tests list their colours.
  std::vector<float> readTarget() { return testsupport::readFramebufferRGBA32F(target.framebufferName(), 2, 2); }

  ffglex::RenderTarget target;
  ffglex::ShaderProgram program;
};

TEST_F(FullscreenQuadTest, ShowsATextureUpright) {
  // Four different corners: any flip or turn of the picture moves one of them.
  const std::vector<unsigned char> corners = {
      255, 0, 0,   255, /* lower left */ 0,   255, 0,   255, /* lower right */
      0,   0, 255, 255, /* upper left */ 255, 255, 255, 255, /* upper right */
  };
  const GLuint picture = testsupport::makeTextureRGBA8(2, 2, corners);
  ASSERT_TRUE(program.compile(gltests::kPassThroughVS, gltests::kPictureFS));
  ffglex::FullscreenQuad quad;
  ASSERT_TRUE(quad.create());
  {
    // Nothing sets the sampler uniform here. It starts at 0 after linking, so the picture has to
    // be bound on texture unit 0.
    ffglex::Scoped2DTextureBinding binding(picture);
    gltests::drawThrough(quad, program, target);
  }
  quad.release();
  glDeleteTextures(1, &picture);

  const std::vector<float> texels = readTarget();
  ASSERT_EQ(texels.size(), corners.size());
  for (size_t i = 0; i < texels.size(); ++i) {
    // Bytes are scaled to the 0 to 1 range of an RGBA8 target. Index 5, for example, is the green
    // channel of the lower right texel: 255 / 255 = 1.
    EXPECT_FLOAT_EQ(texels[i], corners[i] / 255.0f) << "texel " << i / 4 << " channel " << i % 4;
  }
}

TEST_F(FullscreenQuadTest, CreatingAndDrawingLeaveNothingBound) {
  ASSERT_TRUE(program.compile(gltests::kPassThroughVS, gltests::kColourFS));
  ffglex::FullscreenQuad quad;
  ASSERT_TRUE(quad.create());
  EXPECT_TRUE(quad.exists());
  EXPECT_EQ(currentBinding(GL_VERTEX_ARRAY_BINDING), 0);
  EXPECT_EQ(currentBinding(GL_ARRAY_BUFFER_BINDING), 0);
  gltests::drawThrough(quad, program, target);
  EXPECT_EQ(currentBinding(GL_VERTEX_ARRAY_BINDING), 0);
  quad.release();
  EXPECT_FALSE(quad.exists());
  quad.release();  // twice is harmless
}

// A second create() that made new objects would lose the first names, and one release() could then
// no longer delete them. The names are copied beforehand so that GL can still be asked about them
// after the release.
TEST_F(FullscreenQuadTest, CreatingAgainKeepsTheNamesItHas) {
  ffglex::FullscreenQuad quad;
  ASSERT_TRUE(quad.create());
  const GLuint vertexArray = quad.vertexArrayName();
  const GLuint vertexBuffer = quad.vertexBufferName();
  ASSERT_TRUE(quad.create());
  EXPECT_EQ(quad.vertexArrayName(), vertexArray);
  EXPECT_EQ(quad.vertexBufferName(), vertexBuffer);
  quad.release();
  // One release leaves nothing behind.
  EXPECT_FALSE(glIsVertexArray(vertexArray));
  EXPECT_FALSE(glIsBuffer(vertexBuffer));
}

TEST_F(FullscreenQuadTest, QuadWithoutGLObjectsDrawsNothing) {
  ASSERT_TRUE(program.compile(gltests::kPassThroughVS, gltests::kColourFS));
  {
    // A uniform is set on the program in use, so the program is bound just for this. The value
    // stays with the program for all the draws below.
    ffglex::ScopedProgramUse use(program.programId());
    program.setVec4("colour", 1.0f, 1.0f, 1.0f, 1.0f);
  }
  const std::array<float, 4> background = {0.0f, 0.0f, 0.0f, 0.0f};
  // The background is 0 in all four channels and the colour is 1 in all four, so a single stray
  // texel shows up in whichever channel is compared.
  gltests::clearTarget(target, background);

  ffglex::FullscreenQuad neverCreated;
  gltests::drawThrough(neverCreated, program, target);
  ffglex::FullscreenQuad released;
  ASSERT_TRUE(released.create());
  released.release();
  gltests::drawThrough(released, program, target);

  for (float value : readTarget()) EXPECT_EQ(value, 0.0f);

  // The same program through a live quad does paint, so the silence above is the quad's.
  ffglex::FullscreenQuad live;
  ASSERT_TRUE(live.create());
  gltests::drawThrough(live, program, target);
  live.release();
  for (float value : readTarget()) EXPECT_EQ(value, 1.0f);
}

}  // namespace
