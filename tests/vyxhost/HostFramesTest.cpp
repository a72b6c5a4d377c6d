// The host's frame textures: pictures (row 0 at the top) go up as GL rows
// (row 0 at the bottom) and come back the same way round.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "tests/support/GLTest.h"
#include "tests/vyxhost/support/Pictures.h"
#include "vyxhost/HostFrames.h"

namespace {

using testsupport::GLTest;
using vyxhost::HostFrames;
using vyxhost::Image;

class HostFramesTest : public GLTest {
 protected:
  // GL objects can be deleted only while their context is current, so the textures are released
  // here and not left to the destructor.
  void TearDown() override { frames.release(); }

  // One texel of the input texture, in GL coordinates (y = 0 at the bottom).
  std::vector<int> inputTexel(int x, int y) {
    // glReadPixels reads from a framebuffer, so the texture is attached to a temporary one. The
    // texel is returned as ints, which GoogleTest prints as numbers where bytes could appear as
    // characters.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frames.inputTexture().name(), 0);
    std::uint8_t texel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return {texel[0], texel[1], texel[2], texel[3]};
  }

  HostFrames frames;
};

TEST_F(HostFramesTest, TheTopRowOfAPictureIsTheTopRowOfTheTexture) {
  // The arguments are the input size, the output size and whether to round the textures up to
  // powers of two.
  ASSERT_TRUE(frames.create({2, 2}, {2, 2}, false));
  Image picture = vyxhosttest::solidPicture(2, 2, 0, 0, 255, 255);  // blue
  vyxhosttest::fillRect(picture, 0, 0, 2, 1, 255, 0, 0, 255);       // top row red
  ASSERT_TRUE(frames.upload(picture));
  EXPECT_EQ(inputTexel(0, 1), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(inputTexel(0, 0), (std::vector<int>{0, 0, 255, 255}));
}

TEST_F(HostFramesTest, PowerOfTwoTexturesHoldThePictureInTheirLowerLeftCorner) {
  ASSERT_TRUE(frames.create({3, 2}, {3, 2}, true));
  // The record keeps two sizes: the picture's 3x2 and the texture's 4x2. The width rounds up from
  // 3 to 4, and the height of 2 is a power already.
  const HostTexture record = frames.inputTexture().record();
  EXPECT_EQ(record.width, 3u);
  EXPECT_EQ(record.height, 2u);
  EXPECT_EQ(record.hardwareWidth, 4u);
  EXPECT_EQ(record.hardwareHeight, 2u);
  Image picture = vyxhosttest::solidPicture(3, 2, 0, 255, 0, 255);
  vyxhosttest::fillRect(picture, 0, 0, 3, 1, 255, 0, 0, 255);  // top row red
  ASSERT_TRUE(frames.upload(picture));
  EXPECT_EQ(inputTexel(2, 1), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(inputTexel(2, 0), (std::vector<int>{0, 255, 0, 255}));
  // Column 3 is padding, and upload has to leave it transparent.
  EXPECT_EQ(inputTexel(3, 0), (std::vector<int>{0, 0, 0, 0})) << "outside the picture";
}

// The output is 2x3 and the input 2x2, so reading back with the input's size would fail the height
// check.
TEST_F(HostFramesTest, ReadBackPutsTheBottomGLRowAtTheBottomOfThePicture) {
  ASSERT_TRUE(frames.create({2, 2}, {2, 3}, false));
  frames.output().clear(0, 0, 0, 0);
  frames.output().bindAsHostOutput();
  // The scissor limits the clear to GL row 0, the bottom one, which must come back as picture row
  // 2. It is switched off again because it would also cut later clears.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 2, 1);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  Image picture;
  frames.readBack(picture);
  ASSERT_EQ(picture.width, 2);
  ASSERT_EQ(picture.height, 3);
  EXPECT_EQ(std::vector<int>(picture.pixel(1, 2), picture.pixel(1, 2) + 4), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_EQ(std::vector<int>(picture.pixel(1, 0), picture.pixel(1, 0) + 4), (std::vector<int>{0, 0, 0, 0}));
}

// The second upload shows that a refused picture leaves the textures usable.
TEST_F(HostFramesTest, RefusesAPictureOfAnotherSize) {
  ASSERT_TRUE(frames.create({4, 4}, {4, 4}, false));
  EXPECT_FALSE(frames.upload(vyxhosttest::solidPicture(4, 3, 0, 0, 0, 255)));
  EXPECT_TRUE(frames.upload(vyxhosttest::solidPicture(4, 4, 0, 0, 0, 255)));
}

}  // namespace
