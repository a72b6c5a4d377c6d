// Motion reveal in whole frames: the reveal history made in the "stab" group
// reaches the main program, which shows the effect only where the picture
// changed and the plain input elsewhere.
#include <gtest/gtest.h>

#include "tests/driver/DriverFrameFixture.h"

namespace drivertest {
namespace {

constexpr float kByte = 1.0f / 255.0f;

void expectEveryTexel(const std::vector<float>& texels, Rgba expected, const char* what) {
  for (std::size_t i = 0; i < texels.size(); i += 4) {
    ASSERT_NEAR(texels[i + 0], expected.r, 2 * kByte) << what << ", texel " << i / 4;
    ASSERT_NEAR(texels[i + 1], expected.g, 2 * kByte) << what << ", texel " << i / 4;
    ASSERT_NEAR(texels[i + 2], expected.b, 2 * kByte) << what << ", texel " << i / 4;
    ASSERT_NEAR(texels[i + 3], expected.a, 2 * kByte) << what << ", texel " << i / 4;
  }
}

TEST_F(DriverFrameTest, MotionRevealShowsTheEffectOnlyWhereThePictureChanged) {
  effect->setParam("Inertia", 0.0f);
  effect->setParam("Motion_Mode", 1.0f);
  effect->setParam("Motion", 1.0f);
  effect->setParam("Motion_Decay", 0.0f);  // no trail: a still frame shows the input at once
  // The effect draws the mask field: white over an opaque picture.
  effect->setShow(Show::MaskField);
  const Rgba dark{0.2f, 0.0f, 0.0f, 1.0f};
  const Rgba bright{0.9f, 0.9f, 0.9f, 1.0f};
  const hostkit::InputTexture& darkInput = makeInput(solidPicture(kWidth, kHeight, dark));
  const hostkit::InputTexture& brightInput = makeInput(solidPicture(kWidth, kHeight, bright));
  const Rgba white{1.0f, 1.0f, 1.0f, 1.0f};

  // Two warm-up frames: nothing counts as changed yet, so the input shows.
  ASSERT_EQ(renderFrame(darkInput), FF_SUCCESS);
  expectEveryTexel(readOutput(), dark, "frame 1");
  ASSERT_EQ(renderFrame(brightInput), FF_SUCCESS);
  expectEveryTexel(readOutput(), bright, "frame 2");
  // From the third frame every texel changed: the effect shows everywhere.
  ASSERT_EQ(renderFrame(darkInput), FF_SUCCESS);
  expectEveryTexel(readOutput(), white, "frame 3");
  ASSERT_EQ(renderFrame(brightInput), FF_SUCCESS);
  expectEveryTexel(readOutput(), white, "frame 4");
  // A still frame: back to the input.
  ASSERT_EQ(renderFrame(brightInput), FF_SUCCESS);
  expectEveryTexel(readOutput(), bright, "still frame");
}

TEST_F(DriverFrameTest, MotionRevealWithoutItsHistorySkipsTheReveal) {
  // No history to bind: the main program must not read the reveal sampler,
  // whose unit 0 holds the input (dark red would count as some motion).
  effect->failRevealHistoryBuild();
  effect->setParam("Inertia", 0.0f);
  effect->setParam("Motion_Mode", 1.0f);
  effect->setParam("Motion", 1.0f);
  effect->setShow(Show::MaskField);
  const hostkit::InputTexture& darkInput = makeInput(solidPicture(kWidth, kHeight, {0.2f, 0.0f, 0.0f, 1.0f}));
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(renderFrame(darkInput), FF_SUCCESS);
  EXPECT_EQ(effect->fields().revealPass.revealField(), 0u);
  const std::vector<float> withoutHistory = readOutput();
  expectEveryTexel(withoutHistory, {1.0f, 1.0f, 1.0f, 1.0f}, "reveal on, no history");

  // The same frame with the reveal switched off.
  effect->setParam("Motion_Mode", 0.0f);
  ASSERT_EQ(renderFrame(darkInput), FF_SUCCESS);
  EXPECT_EQ(readOutput(), withoutHistory);
}

TEST_F(DriverFrameTest, MotionRevealSwitchedBackOnStartsWithoutItsOldTrail) {
  effect->setParam("Inertia", 0.0f);
  effect->setParam("Motion_Mode", 1.0f);
  effect->setParam("Motion", 1.0f);
  effect->setParam("Motion_Decay", 1.0f);  // the slowest fade: a kept trail would still show
  effect->setShow(Show::MaskField);
  const Rgba dark{0.2f, 0.0f, 0.0f, 1.0f};
  const Rgba bright{0.9f, 0.9f, 0.9f, 1.0f};
  const hostkit::InputTexture& darkInput = makeInput(solidPicture(kWidth, kHeight, dark));
  const hostkit::InputTexture& brightInput = makeInput(solidPicture(kWidth, kHeight, bright));

  // A trail over the whole picture.
  for (const hostkit::InputTexture* input : {&darkInput, &brightInput, &darkInput, &brightInput})
    ASSERT_EQ(renderFrame(*input), FF_SUCCESS);
  expectEveryTexel(readOutput(), {1.0f, 1.0f, 1.0f, 1.0f}, "trail before switching off");

  effect->setParam("Motion_Mode", 0.0f);
  ASSERT_EQ(renderFrame(brightInput), FF_SUCCESS);
  effect->setParam("Motion_Mode", 1.0f);
  ASSERT_EQ(renderFrame(brightInput), FF_SUCCESS);

  // Nothing moved since the switch: the input shows, and the history holds no trail.
  expectEveryTexel(readOutput(), bright, "first frame back on");
  const std::vector<float> history = readTarget(effect->fields().revealPass.history().newest());
  for (std::size_t i = 0; i < history.size(); i += 4) ASSERT_EQ(history[i], 0.0f) << "trail at texel " << i / 4;
}

}  // namespace
}  // namespace drivertest
