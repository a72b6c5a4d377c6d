// Temporal warm-up and the stabilisation decision, seen in whole frames: the
// main program shows the texture the frame driver hands it as its input.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/driver/DriverFrameFixture.h"

namespace drivertest {
namespace {

constexpr float kByte = 1.0f / 255.0f;

// Premultiplied colour of one straight colour at several alphas.
Rgba premultiplied(float alpha) { return {0.8f * alpha, 0.4f * alpha, 0.2f * alpha, alpha}; }

void expectEveryTexel(const std::vector<float>& texels, Rgba expected, float tolerance, const char* what) {
  for (std::size_t i = 0; i < texels.size(); i += 4) {
    ASSERT_NEAR(texels[i + 0], expected.r, tolerance) << what << ", texel " << i / 4;
    ASSERT_NEAR(texels[i + 1], expected.g, tolerance) << what << ", texel " << i / 4;
    ASSERT_NEAR(texels[i + 2], expected.b, tolerance) << what << ", texel " << i / 4;
    ASSERT_NEAR(texels[i + 3], expected.a, tolerance) << what << ", texel " << i / 4;
  }
}

// The stabilisation blend for an alpha step below its pass-at-once band:
// the new alpha moves by `amin` of the step, the colour is the new one.
Rgba stabilised(float previousAlpha, float alpha) {
  const float amin = 1.0f - 0.9f * 0.8f;  // "Edge_Smooth" 0.8 at 60 frames per second
  return premultiplied(previousAlpha + amin * (alpha - previousAlpha));
}

class WarmUpTest : public DriverFrameTest {
 protected:
  void SetUp() override {
    DriverFrameTest::SetUp();
    // Inertia off: the sampling coordinate stays exactly on the texel.
    effect->setParam("Inertia", 0.0f);
  }
  const hostkit::InputTexture& pictureAt(float alpha) {
    return makeInput(solidPicture(kWidth, kHeight, premultiplied(alpha)));
  }
};

// Instance creation makes the fields for the viewport it is given, so the
// first frame draws into them instead of making them.
TEST_F(WarmUpTest, TheFirstFrameFindsItsFieldsMadeAtInstanceCreation) {
  const pipeline::FieldPipeline& fields = effect->fields();
  ASSERT_EQ(fields.fieldWidth, 480);
  ASSERT_EQ(fields.fieldHeight, 120);
  const GLuint maskPair[] = {fields.maskPass.history().newest().texture(), fields.maskPass.history().next().texture()};
  const GLuint physPair[] = {fields.physicsPass.history().newest().texture(), fields.physicsPass.history().next().texture()};
  ASSERT_NE(maskPair[0], 0u);
  ASSERT_NE(physPair[0], 0u);
  ASSERT_EQ(renderFrame(pictureAt(1.0f)), FF_SUCCESS);
  // The frame wrote into the pairs made before it (the newest is the other entry now).
  EXPECT_EQ(fields.maskPass.maskField(), maskPair[1]);
  EXPECT_EQ(fields.physicsPass.physField(), physPair[1]);
  EXPECT_EQ(fields.maskPass.history().next().texture(), maskPair[0]);
}

TEST_F(WarmUpTest, FirstTwoFramesPassTheInputThroughAndTheThirdBlends) {
  ASSERT_EQ(renderFrame(pictureAt(0.5f)), FF_SUCCESS);
  expectEveryTexel(readOutput(), premultiplied(0.5f), 2 * kByte, "frame 1");
  ASSERT_EQ(renderFrame(pictureAt(0.6f)), FF_SUCCESS);
  expectEveryTexel(readOutput(), premultiplied(0.6f), 2 * kByte, "frame 2");
  ASSERT_EQ(renderFrame(pictureAt(0.7f)), FF_SUCCESS);
  expectEveryTexel(readOutput(), stabilised(0.6f, 0.7f), 2 * kByte, "frame 3");
  EXPECT_TRUE(effect->fields().stabPass.isActive());
}

TEST_F(WarmUpTest, SwitchingStabilisationBackOnRestartsItsWarmUp) {
  for (float alpha : {0.5f, 0.6f, 0.7f}) ASSERT_EQ(renderFrame(pictureAt(alpha)), FF_SUCCESS);

  // "Edge_Smooth" 0 with motion reveal off: no stabilisation, the host input as it is.
  effect->setParam("Edge_Smooth", 0.0f);
  ASSERT_EQ(renderFrame(pictureAt(0.4f)), FF_SUCCESS);
  expectEveryTexel(readOutput(), premultiplied(0.4f), 2 * kByte, "smoothing off");
  EXPECT_FALSE(effect->fields().stabPass.isActive());

  // Back on: the kept targets hold an old picture, so two frames pass through again.
  effect->setParam("Edge_Smooth", 0.8f);
  ASSERT_EQ(renderFrame(pictureAt(0.5f)), FF_SUCCESS);
  expectEveryTexel(readOutput(), premultiplied(0.5f), 2 * kByte, "first frame back on");
  ASSERT_EQ(renderFrame(pictureAt(0.6f)), FF_SUCCESS);
  expectEveryTexel(readOutput(), premultiplied(0.6f), 2 * kByte, "second frame back on");
  ASSERT_EQ(renderFrame(pictureAt(0.7f)), FF_SUCCESS);
  expectEveryTexel(readOutput(), stabilised(0.6f, 0.7f), 2 * kByte, "third frame back on");
}

TEST_F(WarmUpTest, FullFrameScopeWithoutRevealLeavesTheHostInputAlone) {
  effect->setParam("Scope", 0.0f);  // Full Frame
  for (float alpha : {0.5f, 0.6f, 0.7f}) {
    ASSERT_EQ(renderFrame(pictureAt(alpha)), FF_SUCCESS);
    expectEveryTexel(readOutput(), premultiplied(alpha), 2 * kByte, "full frame");
  }
  EXPECT_FALSE(effect->fields().stabPass.isActive());
  EXPECT_FALSE(effect->fields().stabPass.fullLayout().newest().exists());

  // The whole picture counts as the figure: the mask is 1 everywhere, even
  // where the input is transparent.
  effect->setShow(Show::MaskField);
  ASSERT_EQ(renderFrame(makeInput(solidPicture(kWidth, kHeight, {}))), FF_SUCCESS);
  expectEveryTexel(readOutput(), {1.0f, 1.0f, 1.0f, 1.0f}, 1e-3f, "mask field, full frame");
}

TEST_F(WarmUpTest, MotionRevealStabilisesEvenForTheFullFrame) {
  // The reveal history compares stabilised frames, so they are made anyway.
  effect->setParam("Scope", 0.0f);
  effect->setParam("Motion_Mode", 1.0f);
  for (float alpha : {0.5f, 0.6f, 0.7f}) ASSERT_EQ(renderFrame(pictureAt(alpha)), FF_SUCCESS);
  EXPECT_TRUE(effect->fields().stabPass.isActive());
  EXPECT_TRUE(effect->fields().revealPass.history().exists());
  EXPECT_TRUE(isFinitePremultiplied(readOutput()));
}

TEST_F(WarmUpTest, NewHistoryTargetsStartTransparent) {
  // After the first frame the older entry of each pair has only been made:
  // the stabilisation keeps its colour for faint texels and the reveal
  // history decays it, so it must hold transparent black, not old memory.
  effect->setParam("Motion_Mode", 1.0f);
  ASSERT_EQ(renderFrame(pictureAt(0.5f)), FF_SUCCESS);
  for (const ffglex::RenderTarget* older :
       {&effect->fields().stabPass.fullLayout().next(), &effect->fields().revealPass.history().next()}) {
    ASSERT_TRUE(older->exists());
    for (float value : readTarget(*older)) ASSERT_EQ(value, 0.0f);
  }
}

TEST_F(WarmUpTest, MainPassSeesTheNewestMaskField) {
  // Alpha is the mask: an opaque picture is all figure, a transparent one none.
  effect->setShow(Show::MaskField);
  ASSERT_EQ(renderFrame(makeInput(solidPicture(kWidth, kHeight, premultiplied(1.0f)))), FF_SUCCESS);
  expectEveryTexel(readOutput(), {1.0f, 1.0f, 1.0f, 1.0f}, 1e-3f, "opaque");
  ASSERT_EQ(renderFrame(makeInput(solidPicture(kWidth, kHeight, {}))), FF_SUCCESS);
  expectEveryTexel(readOutput(), {0.0f, 0.0f, 0.0f, 1.0f}, 1e-3f, "transparent");
}

TEST_F(WarmUpTest, BeatClockCountsBarsAcrossPhaseWraps) {
  effect->setShow(Show::BeatClock);
  const hostkit::InputTexture& input = pictureAt(1.0f);
  struct Step {
    float phase;
    float beatClock;
  };
  for (const Step step :
       {Step{0.5f, 0.5f}, Step{0.97f, 0.97f}, Step{0.02f, 1.02f}, Step{0.6f, 1.6f}, Step{0.2f, 1.2f}}) {
    effect->SetBeat(120.0f, step.phase);
    ASSERT_EQ(renderFrame(input), FF_SUCCESS);
    const std::vector<float> out = readOutput();
    EXPECT_NEAR(out[0], step.beatClock * 0.1f, 1e-5f) << "phase " << step.phase;
  }
}

TEST_F(WarmUpTest, ViewportAspectChangeRebuildsTheFieldsAndRestartsTheirHistory) {
  const hostkit::InputTexture& input = pictureAt(1.0f);
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(renderFrame(input), FF_SUCCESS);
  EXPECT_EQ(effect->fields().fieldHeight, 120);
  EXPECT_EQ(effect->fields().maskPass.history().newest().getHeight(), 120);
  EXPECT_EQ(effect->fields().maskPass.history().warm, 0);
  EXPECT_EQ(effect->fields().physicsPass.history().warm, 0);

  // The same plug-in viewport again changes nothing.
  ASSERT_EQ(effect->ResizeViewport(HostViewport{0, 0, kWidth, kHeight}), FF_SUCCESS);
  ASSERT_EQ(renderFrame(input), FF_SUCCESS);
  EXPECT_EQ(effect->fields().maskPass.history().warm, 0);

  ASSERT_EQ(effect->ResizeViewport(HostViewport{0, 0, kWidth, kHeight * 2}), FF_SUCCESS);
  // 50 ms later: the rebuilt physics starts from rest with the default interval.
  ASSERT_EQ(renderFrameAt(input, hostTime + 0.05), FF_SUCCESS);
  EXPECT_EQ(effect->fields().fieldHeight, 240);
  EXPECT_EQ(effect->fields().maskPass.history().newest().getHeight(), 240);
  EXPECT_EQ(effect->fields().physicsPass.history().next().getHeight(), 240);
  EXPECT_EQ(effect->fields().motionPass.history().next().getHeight(), 240);
  // One of the two warm-up frames has run.
  EXPECT_EQ(effect->fields().maskPass.history().warm, 1);
  EXPECT_EQ(effect->fields().motionPass.history().warm, 1);
  EXPECT_EQ(effect->fields().physicsPass.history().warm, 1);
  EXPECT_FLOAT_EQ(effect->fields().clocks.frameDt, 1.0f / 60.0f);
}

}  // namespace
}  // namespace drivertest
