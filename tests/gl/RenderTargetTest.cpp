/*
 * Checks the off-screen render target through its whole life: allocation, drawing, refusal to
 * allocate twice, release and reuse. The target's own getters are compared with what GL reports
 * for the same texture and framebuffer, so stored values cannot drift from the real objects
 * unnoticed. A table runs the drawing test once per pixel format; the remaining tests cover
 * ownership, the host's bindings and failed allocation.
 */
#include <array>
#include <ostream>
#include <vector>

#include "gl/RenderTarget.h"
#include "gl/ScopedGuards.h"
#include "hostkit/OutputTarget.h"
#include "tests/gl/GLToolkitTestSupport.h"
#include "tests/support/GLTest.h"

namespace {

// GL answers this query for the bound texture, not for a name, so the texture is bound for the
// length of the call.
GLint textureParameter(GLuint texture, GLenum parameter) {
  ffglex::Scoped2DTextureBinding binding(texture);
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
  return value;
}

// Like textureParameter, but for properties stored per mipmap level, such as size and format;
// level 0 is the one asked for.
GLint textureLevelParameter(GLuint texture, GLenum parameter) {
  ffglex::Scoped2DTextureBinding binding(texture);
  GLint value = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
  return value;
}

// GL returns object names through a signed query; the cast lets them be compared with the unsigned
// names the targets hand out.
GLuint boundFramebuffer(GLenum query) {
  GLint name = 0;
  glGetIntegerv(query, &name);
  return static_cast<GLuint>(name);
}

struct FormatCase {
  const char* name;
  GLenum internalFormat;
  std::array<float, 4> drawn;
  std::array<float, 4> expected;
  // Largest allowed difference per channel: half of an 8-bit step for RGBA8, and zero for the
  // float formats, whose test values they store exactly.
  float tolerance;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FormatCase& testCase, std::ostream* out) { *out << testCase.name; }

// Pictures clamp to [0, 1]; the field formats keep values above 1 and below 0.
const FormatCase kFormats[] = {
    {"RGBA8", GL_RGBA8, {1.5f, -0.5f, 0.4f, 0.8f}, {1.0f, 0.0f, 0.4f, 0.8f}, 0.5f / 255.0f},
    {"RGBA16F", GL_RGBA16F, {2.5f, -1.75f, 0.125f, 1000.0f}, {2.5f, -1.75f, 0.125f, 1000.0f}, 0.0f},
    {"RGBA32F", GL_RGBA32F, {3.1f, -7.3f, 1e-6f, 123456.5f}, {3.1f, -7.3f, 1e-6f, 123456.5f}, 0.0f},
};

class RenderTargetFormatTest : public testsupport::GLTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(RenderTargetFormatTest, IsCompleteAndHoldsWhatIsDrawn) {
  const FormatCase& format = GetParam();
  ffglex::RenderTarget target;
  // Width and height differ, so swapping them anywhere would show in the checks below.
  ASSERT_TRUE(target.allocate(5, 3, format.internalFormat));
  EXPECT_TRUE(target.exists());
  EXPECT_EQ(target.getWidth(), 5);
  EXPECT_EQ(target.getHeight(), 3);
  EXPECT_EQ(target.getInternalFormat(), format.internalFormat);

  const GLuint texture = target.texture();
  EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_INTERNAL_FORMAT), static_cast<GLint>(format.internalFormat));
  EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_WIDTH), 5);
  EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_HEIGHT), 3);
  EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
  {
    ffglex::ScopedFramebufferBinding binding(target.framebufferName());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  }

  ffglex::ShaderProgram colour;
  ASSERT_TRUE(colour.compile(gltests::kPassThroughVS, gltests::kColourFS));
  gltests::drawColourAndReadFirstTexel(colour, target, format.drawn);
  colour.release();
  // The pixels stay in the target after the program that drew them is released.
  const std::vector<float> texels = testsupport::readFramebufferRGBA32F(target.framebufferName(), 5, 3);
  // Four floats per texel: index 17 is texel 4, channel 1. The drawn colour must fill the whole
  // target, not just the first texel.
  for (size_t i = 0; i < texels.size(); ++i) {
    EXPECT_NEAR(texels[i], format.expected[i % 4], format.tolerance) << "texel " << i / 4 << " channel " << i % 4;
  }
  target.release();
}

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Formats, RenderTargetFormatTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

using RenderTargetTest = testsupport::GLTest;

TEST_F(RenderTargetTest, AllocateOnAnExistingTargetKeepsIt) {
  ffglex::RenderTarget target;
  ASSERT_TRUE(target.allocate(4, 4, GL_RGBA8));
  const GLuint texture = target.texture();
  const GLuint framebuffer = target.framebufferName();

  // Size and format both differ from the first call, so even a partly applied second allocation
  // would be caught below.
  EXPECT_FALSE(target.allocate(8, 2, GL_RGBA32F));
  EXPECT_EQ(target.texture(), texture);
  EXPECT_EQ(target.framebufferName(), framebuffer);
  EXPECT_EQ(target.getWidth(), 4);
  EXPECT_EQ(target.getHeight(), 4);
  EXPECT_EQ(target.getInternalFormat(), static_cast<GLenum>(GL_RGBA8));
  EXPECT_TRUE(glIsTexture(texture));
  EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_WIDTH), 4);
  target.release();
}

TEST_F(RenderTargetTest, ReleaseDeletesTheObjectsAndKeepsTheFormat) {
  ffglex::RenderTarget target;
  ASSERT_TRUE(target.allocate(2, 3, GL_RGBA16F));
  // The names are copied first because release() zeroes the target's own, and the copies are
  // needed to ask GL whether the objects are gone.
  const GLuint texture = target.texture();
  const GLuint framebuffer = target.framebufferName();

  target.release();
  EXPECT_FALSE(target.exists());
  EXPECT_EQ(target.texture(), 0u);
  EXPECT_EQ(target.framebufferName(), 0u);
  EXPECT_EQ(target.getWidth(), 0);
  EXPECT_EQ(target.getHeight(), 0);
  EXPECT_EQ(target.getInternalFormat(), static_cast<GLenum>(GL_RGBA16F));
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_FALSE(glIsFramebuffer(framebuffer));

  target.release();  // twice is harmless
  EXPECT_FALSE(target.exists());
  ASSERT_TRUE(target.allocate(1, 1, GL_RGBA8));  // and the target can be made again
  target.release();
}

TEST_F(RenderTargetTest, AllocationLeavesTheHostBindingsAsTheyWere) {
  hostkit::OutputTarget drawn;
  hostkit::OutputTarget read;
  ASSERT_TRUE(drawn.create(2, 2));
  ASSERT_TRUE(read.create(2, 2));
  // Draw and read get different framebuffers on purpose: a restore that bound a single name to
  // both would pass with equal ones and fail here.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawn.framebufferName());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, read.framebufferName());

  ffglex::RenderTarget target;
  ASSERT_TRUE(target.allocate(3, 3, GL_RGBA8));
  EXPECT_EQ(boundFramebuffer(GL_DRAW_FRAMEBUFFER_BINDING), drawn.framebufferName());
  EXPECT_EQ(boundFramebuffer(GL_READ_FRAMEBUFFER_BINDING), read.framebufferName());
  EXPECT_EQ(boundFramebuffer(GL_TEXTURE_BINDING_2D), 0u);

  // Binding to GL_FRAMEBUFFER clears the draw and read bindings together before their framebuffers
  // are released.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  target.release();
  drawn.release();
  read.release();
}

// A false result has two meanings: on an existing target nothing changes, while here the half-made
// objects must be gone and a later allocation must still work.
TEST_F(RenderTargetTest, IncompleteFramebufferFailsAndLeavesTheTargetReleased) {
  ffglex::RenderTarget target;
  EXPECT_FALSE(target.allocate(0, 0, GL_RGBA8));  // a zero-sized attachment is never complete
  EXPECT_FALSE(target.exists());
  EXPECT_EQ(target.texture(), 0u);
  EXPECT_EQ(target.getWidth(), 0);
  EXPECT_EQ(target.getHeight(), 0);
  ASSERT_TRUE(target.allocate(1, 1, GL_RGBA8));
  target.release();
}

}  // namespace
