// The pre-pass in whole frames: its target follows the scaled output and the
// main pass samples it on its own unit.
#include <gtest/gtest.h>

#include <vector>

#include "tests/driver/DriverFrameFixture.h"

namespace drivertest {
namespace {

class PrePassFrameTest : public DriverFrameTest {
 protected:
  DriverServices services() const override {
    DriverServices pre;
    pre.pre = true;
    return pre;
  }
  void SetUp() override {
    DriverFrameTest::SetUp();
    effect->setParam("Inertia", 0.0f);
  }
};

TEST_F(PrePassFrameTest, MainPassSeesThePrePicture) {
  effect->setShow(Show::PrePicture);
  ASSERT_EQ(renderFrame(makeInput(solidPicture(kWidth, kHeight, {0.2f, 0.2f, 0.2f, 1.0f}))), FF_SUCCESS);
  // A 32 x 8 output is drawn at its full scaled size, whose sides are 16 at
  // least. The pre picture is its own coordinate, which the main pass samples
  // back at its uv, and it is as wide as the output (blue 1).
  const ffglex::RenderTarget& pre = effect->fields().prePass.picture();
  ASSERT_EQ(pre.getWidth(), kWidth);
  ASSERT_EQ(pre.getHeight(), 16);
  EXPECT_EQ(pre.getInternalFormat(), static_cast<GLenum>(GL_RGBA16F));
  const std::vector<float> out = readOutput();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float* texel = &out[static_cast<std::size_t>((y * kWidth + x) * 4)];
      ASSERT_NEAR(texel[0], (x + 0.5f) / kWidth, 1e-3f) << x << "," << y;
      ASSERT_NEAR(texel[1], (y + 0.5f) / kHeight, 1e-3f) << x << "," << y;
      ASSERT_NEAR(texel[2], 1.0f, 1e-3f) << x << "," << y;
    }
  }
}

TEST_F(PrePassFrameTest, AFullHDOutputDrawsItAt720RowsForTheFullOutput) {
  hostkit::OutputTarget fullHD;
  ASSERT_TRUE(fullHD.create(1920, 1080, GL_RGBA8));
  ASSERT_EQ(renderFrameInto(fullHD, makeInput(solidPicture(kWidth, kHeight, {0.2f, 0.2f, 0.2f, 1.0f}))), FF_SUCCESS);
  fullHD.release();
  const ffglex::RenderTarget& pre = effect->fields().prePass.picture();
  ASSERT_EQ(pre.getWidth(), 1280);
  ASSERT_EQ(pre.getHeight(), 720);
  // The pass was told the output's size: 1920 wide over 1280 texels.
  const std::vector<float> picture = readTarget(pre);
  EXPECT_NEAR(picture[2], 1.5f, 1e-3f);
  EXPECT_NEAR(picture[picture.size() - 2], 1.5f, 1e-3f);
}

}  // namespace
}  // namespace drivertest
