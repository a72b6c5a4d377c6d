// The host's input texture takes each new picture in place.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "hostkit/InputTexture.h"
#include "tests/support/GLTest.h"

namespace {

using testsupport::GLTest;

// Fixture for the in-place update. Each test drives the one texture member through its own create
// and update calls, and checks the result either by reading texels back from GL or by querying GL
// state.
class InputTextureUpdate : public GLTest {
 protected:
  // Runs after a failed ASSERT as well. RefusesWhatDoesNotFit has already released the texture by
  // then, so release() gets called twice in a row there.
  void TearDown() override { texture.release(); }

  // Every texel of the hardware-sized texture, rows bottom first.
  std::vector<std::uint8_t> readWholeTexture(int width, int height) {
    // glReadPixels reads from a framebuffer, not from a texture, so the texture is attached to a
    // temporary one. Width and height must be the hardware size, not the visible one, or the
    // padding goes unread.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.name(), 0);
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * height * 4);
    // RGBA rows are multiples of 4 bytes, but an alignment of 8 would pad odd widths and write
    // past the end of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return texels;
  }

  hostkit::InputTexture texture;
};

TEST_F(InputTextureUpdate, ReplacesTheVisiblePictureAndKeepsTheTexelsOutside) {
  // A visible picture of 2x1 inside a texture of 4x2. The padding starts as 9, a value absent from
  // the new picture, so a stray write shows up.
  const hostkit::TextureLayout layout{2, 1, 4, 2};
  ASSERT_TRUE(texture.createRGBA8(layout, std::vector<std::uint8_t>(8, 0), {9, 9, 9, 9}));
  const GLuint name = texture.name();
  ASSERT_TRUE(texture.updateRGBA8({10, 20, 30, 40, 50, 60, 70, 80}));
  EXPECT_EQ(texture.name(), name) << "the same texture, not a new one";

  const std::vector<std::uint8_t> texels = readWholeTexture(4, 2);
  // The bottom row comes first: two new texels (8 bytes), then two of padding, then the untouched
  // upper row, 32 bytes in all.
  const std::vector<std::uint8_t> expected = {10, 20, 30, 40, 50, 60, 70, 80, 9, 9, 9, 9, 9, 9, 9, 9,
                                              9,  9,  9,  9,  9,  9,  9,  9,  9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(texels, expected);
}

TEST_F(InputTextureUpdate, LeavesTheHostsBindingsAsTheyWere) {
  ASSERT_TRUE(texture.createRGBA8({1, 1, 1, 1}, {0, 0, 0, 0}));
  GLuint other = 0;
  glGenTextures(1, &other);
  // Neither the binding nor the alignment of 8 is a GL default, so an update that merely reset
  // both to defaults would be caught.
  glBindTexture(GL_TEXTURE_2D, other);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  ASSERT_TRUE(texture.updateRGBA8({1, 2, 3, 4}));
  GLint bound = 0;
  GLint alignment = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(static_cast<GLuint>(bound), other);
  EXPECT_EQ(alignment, 8);
  // This state belongs to the GL context rather than to the fixture, so the test puts the defaults
  // back itself.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &other);
}

TEST_F(InputTextureUpdate, RefusesWhatDoesNotFit) {
  EXPECT_FALSE(texture.updateRGBA8({1, 2, 3, 4})) << "nothing created yet";
  // A 2x2 picture needs exactly 16 bytes; the two refused vectors hold three and five pixels.
  ASSERT_TRUE(texture.createRGBA8({2, 2, 2, 2}, std::vector<std::uint8_t>(16, 0)));
  EXPECT_FALSE(texture.updateRGBA8(std::vector<std::uint8_t>(12, 0))) << "too few pixels";
  EXPECT_FALSE(texture.updateRGBA8(std::vector<std::uint8_t>(20, 0))) << "too many pixels";
  // Four bytes would be the right count for 1x1, so only the float format can be the cause of the
  // refusal.
  ASSERT_TRUE(texture.createFloat({1, 1, 1, 1}, GL_RGBA32F, {0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(texture.updateRGBA8({1, 2, 3, 4})) << "a float texture";
  texture.release();
  EXPECT_FALSE(texture.updateRGBA8({1, 2, 3, 4})) << "released";
}

}  // namespace
