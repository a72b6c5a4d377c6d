// The render scale in whole frames: below full size the main pass draws into
// a smaller shared target and the blit stretches it over the host viewport.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/driver/DriverFrameFixture.h"

namespace drivertest {
namespace {

constexpr float kByte = 1.0f / 255.0f;

// Opaque red on the left half, opaque blue on the right.
std::vector<std::uint8_t> redBlueHalves() {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool left = x < kWidth / 2;
      pixels.insert(pixels.end(), {std::uint8_t(left ? 255 : 0), 0, std::uint8_t(left ? 0 : 255), 255});
    }
  }
  return pixels;
}

const float* texelAt(const std::vector<float>& texels, int x, int y) { return &texels[(y * kWidth + x) * 4]; }

class RenderScaleFrameTest : public DriverFrameTest {
 protected:
  void SetUp() override {
    DriverFrameTest::SetUp();
    effect->setParam("Inertia", 0.0f);
  }
};

TEST_F(RenderScaleFrameTest, HalfScaleAtASmallViewportBlitsOverTheWholeViewport) {
  effect->setParam("Render_Scale", 3.0f);  // 50%
  const hostkit::InputTexture& input = makeInput(redBlueHalves());
  output.clear(0.0f, 1.0f, 0.0f, 0.0f);  // anything the blit misses stays green
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(renderFrame(input), FF_SUCCESS);

  // 32 x 8 at one half is 16 x 4, raised to the 16 x 16 minimum.
  EXPECT_EQ(effect->scaledWidth(), 16);
  EXPECT_EQ(effect->scaledHeight(), 16);
  EXPECT_TRUE(effect->fields().blitPass.blitProgram().isReady());
  // The stabilised input is limited to the scaled size as well.
  EXPECT_EQ(effect->fields().stabPass.fullLayout().newest().getWidth(), 16);
  EXPECT_EQ(effect->fields().stabPass.fullLayout().newest().getHeight(), kHeight);

  const std::vector<float> out = readOutput();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float* texel = texelAt(out, x, y);
      ASSERT_NEAR(texel[1], 0.0f, kByte) << x << "," << y;
      ASSERT_NEAR(texel[3], 1.0f, kByte) << x << "," << y;
      ASSERT_NEAR(texel[0] + texel[2], 1.0f, 2 * kByte) << x << "," << y;
    }
    // The outer columns keep their colour; the two middle ones are stretched
    // bilinearly from the 16-pixel-wide picture (3:1 blends).
    EXPECT_NEAR(texelAt(out, 0, y)[0], 1.0f, kByte);
    EXPECT_NEAR(texelAt(out, kWidth - 1, y)[2], 1.0f, kByte);
    EXPECT_NEAR(texelAt(out, kWidth / 2 - 1, y)[0], 0.75f, 2 * kByte);
    EXPECT_NEAR(texelAt(out, kWidth / 2, y)[2], 0.75f, 2 * kByte);
  }
}

TEST_F(RenderScaleFrameTest, FullScaleDrawsStraightIntoTheHostFramebuffer) {
  effect->setParam("Render_Scale", 1.0f);
  const hostkit::InputTexture& input = makeInput(redBlueHalves());
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(renderFrame(input), FF_SUCCESS);
  EXPECT_EQ(effect->scaledWidth(), 0);
  EXPECT_FALSE(effect->fields().blitPass.holdsTarget());
  EXPECT_FALSE(effect->fields().blitPass.blitProgram().isReady());

  const std::vector<float> out = readOutput();
  for (int x = 0; x < kWidth; ++x) {
    EXPECT_NEAR(texelAt(out, x, 3)[0], x < kWidth / 2 ? 1.0f : 0.0f, kByte) << x;
    EXPECT_NEAR(texelAt(out, x, 3)[2], x < kWidth / 2 ? 0.0f : 1.0f, kByte) << x;
  }
}

TEST_F(RenderScaleFrameTest, ScaleChangesFollowFrameByFrame) {
  const hostkit::InputTexture& input = makeInput(redBlueHalves());
  effect->setParam("Render_Scale", 2.0f);  // 75%: 24 x 6, height raised to 16
  ASSERT_EQ(renderFrame(input), FF_SUCCESS);
  EXPECT_EQ(effect->scaledWidth(), 24);
  EXPECT_EQ(effect->scaledHeight(), 16);

  effect->setParam("Render_Scale", 0.0f);  // Auto: a small output renders at full size
  output.clear(0.0f, 1.0f, 0.0f, 0.0f);
  ASSERT_EQ(renderFrame(input), FF_SUCCESS);
  const std::vector<float> out = readOutput();
  EXPECT_NEAR(texelAt(out, kWidth / 2 - 1, 0)[0], 1.0f, kByte);  // no stretch blend at full size
  EXPECT_NEAR(texelAt(out, kWidth / 2, 0)[2], 1.0f, kByte);
  EXPECT_TRUE(isFinitePremultiplied(out));
}

}  // namespace
}  // namespace drivertest
