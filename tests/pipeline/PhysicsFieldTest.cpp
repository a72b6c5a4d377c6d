// The physics field (optical-flow body velocity and the inertial spring) and
// the inertia low-pass, run as short frame sequences on real GL.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "pipeline/InertiaPass.h"
#include "pipeline/PhysicsPass.h"
#include "tests/pipeline/AllocationCount.h"
#include "tests/pipeline/FieldSequence.h"

namespace {

using fieldsequence::kPi;
using fieldsequence::Picture;
using fieldsequence::smoothstep;
using fieldsequence::Texel;

constexpr int kFieldWidth = 48;
constexpr int kFieldHeight = 27;
const pipeline::Vec2 kFieldTexel{1.0f / kFieldWidth, 1.0f / kFieldHeight};

// A mask field as the mask passes would make it for a round figure of flat
// grey: r = coverage, g = soft edge (small blur), b = wide blur, a = luma.
Picture discMaskField(float centreX, float centreY, float radius) {
  Picture field(kFieldWidth, kFieldHeight);
  for (int y = 0; y < kFieldHeight; ++y) {
    for (int x = 0; x < kFieldWidth; ++x) {
      const float d = std::hypot(x + 0.5f - centreX, y + 0.5f - centreY);
      const float coverage = std::min(1.0f, std::max(0.0f, radius - d + 0.5f));
      const float soft = 1.0f - smoothstep(radius - 2.0f, radius + 2.0f, d);
      const float wide = 1.0f - smoothstep(radius - 8.0f, radius + 8.0f, d);
      field.set(x, y, {coverage, soft, wide, 0.6f * soft});
    }
  }
  return field;
}

// A figure that fills the whole field and wears vertical stripes, shifted
// `shift` texels to the right: structure to track everywhere.
Picture stripedMaskField(float shift) {
  constexpr float kStripePeriod = 6.0f;  // texels
  Picture field(kFieldWidth, kFieldHeight);
  for (int y = 0; y < kFieldHeight; ++y) {
    for (int x = 0; x < kFieldWidth; ++x) {
      const float luma = 0.5f + 0.5f * std::sin(2.0f * kPi * (x + 0.5f - shift) / kStripePeriod);
      field.set(x, y, {1.0f, 1.0f, 1.0f, luma});
    }
  }
  return field;
}

class PhysicsFieldTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pass.build(pipeline::physicsTwoStageSource()));
    ASSERT_TRUE(quad.create());
    ASSERT_TRUE(pass.ensure(kFieldWidth, kFieldHeight));
    // Half floats like the real mask field, so a still picture reads back
    // exactly as the companion stored it.
    ASSERT_TRUE(maskField.allocate(kFieldWidth, kFieldHeight, GL_RGBA16F));
  }
  void TearDown() override {
    pass.release();
    maskField.release();
    quad.release();
  }

  // One frame as the frame driver runs it: both stages read the previous
  // pair, then the pair flips and the warm-up counts down.
  void runFrame(const Picture& mask, float dt, float inertia = 1.0f) {
    fieldsequence::Textures::replace(maskField.texture(), mask);
    pass.draw(quad, {maskField.texture(), kFieldTexel, dt, inertia});
  }

  Picture physics() const { return fieldsequence::readTarget(phys.newest()); }
  Picture companion() const { return fieldsequence::readTarget(physVel.newest()); }

  pipeline::PhysicsPass pass;
  const pipeline::TemporalPair& phys = pass.history();
  const pipeline::TemporalPair& physVel = pass.velocityHistory();
  ffglex::FullscreenQuad quad;
  ffglex::RenderTarget maskField;
};

constexpr float kDt60 = 1.0f / 60.0f;

float largestMagnitude(const Picture& picture, float Texel::*channel) {
  float largest = 0.0f;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) largest = std::max(largest, std::fabs(picture.at(x, y).*channel));
  return largest;
}

TEST_F(PhysicsFieldTest, WarmUpFramesOutputRestButCarryTheMaskSignal) {
  // Stale motion left in both pairs, and a disc that jumps between the two
  // frames: without the warm-up all of it would come out as movement.
  for (const ffglex::RenderTarget* target : {&phys.newest(), &phys.next()})
    fieldsequence::clearTarget(*target, Texel{1.0f, -1.0f, 0.05f, -0.05f});
  for (const ffglex::RenderTarget* target : {&physVel.newest(), &physVel.next()})
    fieldsequence::clearTarget(*target, Texel{0.5f, -0.5f, 0.3f, 0.3f});
  for (float centreX : {12.0f, 30.0f}) {
    const Picture mask = discMaskField(centreX, 13.5f, 7.0f);
    runFrame(mask, kDt60);
    const Picture field = physics();
    const Picture carried = companion();
    for (float Texel::*channel : {&Texel::r, &Texel::g, &Texel::b, &Texel::a})
      EXPECT_EQ(largestMagnitude(field, channel), 0.0f) << "centre " << centreX;
    EXPECT_EQ(largestMagnitude(carried, &Texel::r), 0.0f);
    EXPECT_EQ(largestMagnitude(carried, &Texel::g), 0.0f);
    for (int y = 0; y < kFieldHeight; ++y) {
      for (int x = 0; x < kFieldWidth; ++x) {
        ASSERT_NEAR(carried.at(x, y).b, mask.at(x, y).g, 1e-3f) << x << "," << y;
        ASSERT_NEAR(carried.at(x, y).a, mask.at(x, y).a, 1e-3f) << x << "," << y;
      }
    }
  }
}

TEST_F(PhysicsFieldTest, StillPictureHasNoVelocityAndNoDisplacement) {
  const Picture mask = discMaskField(20.0f, 13.5f, 7.0f);
  for (int frame = 0; frame < 20; ++frame) runFrame(mask, kDt60);
  const Picture field = physics();
  EXPECT_LT(largestMagnitude(field, &Texel::r), 1e-4f);
  EXPECT_LT(largestMagnitude(field, &Texel::g), 1e-4f);
  EXPECT_LT(largestMagnitude(field, &Texel::b), 1e-5f);
  EXPECT_LT(largestMagnitude(field, &Texel::a), 1e-5f);
  EXPECT_LT(largestMagnitude(companion(), &Texel::r), 1e-4f);
}

TEST_F(PhysicsFieldTest, DiscMovingRightHasRightwardVelocityInsideIt) {
  constexpr float kSpeed = 0.5f;  // picture widths per second
  constexpr float kRadius = 7.0f;
  float centreX = 14.0f;
  for (int frame = 0; frame < 20; ++frame, centreX += kSpeed * kDt60 * kFieldWidth)
    runFrame(discMaskField(centreX, 13.5f, kRadius), kDt60);
  const Picture field = physics();
  const int centre = static_cast<int>(centreX - kSpeed * kDt60 * kFieldWidth);
  // Edges carry the flow estimate; the flat inside gets it from its neighbours.
  for (int x = centre - static_cast<int>(kRadius); x <= centre + static_cast<int>(kRadius); ++x) {
    EXPECT_GT(field.at(x, 13).r, 0.5f * kSpeed) << "x " << x;
    EXPECT_LT(field.at(x, 13).r, 1.3f * kSpeed) << "x " << x;
  }
  // The motion is horizontal: no vertical velocity on the disc's middle row.
  EXPECT_NEAR(field.at(centre, 13).g, 0.0f, 0.02f);
  // The displacement lags: the spring swung against the motion.
  EXPECT_LT(field.at(centre, 13).b, 0.0f);
}

TEST_F(PhysicsFieldTest, FlatInsideOfABodyTakesItsVelocityFromItsNeighbours) {
  // Radius 12, and a texel that stays deep inside while the disc moves 8
  // texels over it: its whole flow window lies in the flat inside, so it has
  // nothing to track and can only get velocity from its neighbours.
  constexpr float kSpeed = 0.5f;
  constexpr int kProbe = 17;
  float centreX = 14.0f;
  std::vector<float> probeVelocity;
  for (int frame = 0; frame < 21; ++frame, centreX += kSpeed * kDt60 * kFieldWidth) {
    runFrame(discMaskField(centreX, 13.5f, 12.0f), kDt60);
    probeVelocity.push_back(physics().at(kProbe, 13).r);
  }
  // The edges see the motion first; the inside follows, a ring of
  // neighbours further each frame, and keeps gaining.
  EXPECT_LT(probeVelocity[3], 0.05f * kSpeed);
  for (size_t frame = 5; frame < probeVelocity.size(); ++frame)
    EXPECT_GT(probeVelocity[frame], probeVelocity[frame - 1]) << "frame " << frame;
  EXPECT_GT(probeVelocity.back(), 0.3f * kSpeed);
  EXPECT_LT(probeVelocity.back(), kSpeed);
}

TEST_F(PhysicsFieldTest, SpringSwingsBackOvershootsAndSettlesWhileVelocityStays) {
  // A striped figure filling the field stands for 5 frames (the first two
  // are warm-up), then moves right at a constant speed for 2.5 seconds.
  constexpr float kSpeed = 0.5f;
  constexpr int kStillFrames = 5;
  constexpr int kFrames = 150;
  std::vector<float> displacement;
  float finalVelocity = 0.0f;
  float largestVertical = 0.0f;
  for (int frame = 0; frame < kFrames; ++frame) {
    const float shift = std::max(0, frame - kStillFrames) * kSpeed * kDt60 * kFieldWidth;
    runFrame(stripedMaskField(shift), kDt60);
    const Texel middle = physics().at(24, 13);
    displacement.push_back(middle.b);
    finalVelocity = middle.r;
    largestVertical = std::max(largestVertical, std::fabs(middle.a));
  }
  const auto deepest = std::min_element(displacement.begin(), displacement.end());
  ASSERT_LT(*deepest, -0.02f) << "the start must swing the displacement against the motion";
  const auto overshoot = std::max_element(deepest, displacement.end());
  EXPECT_GT(*overshoot, 0.2f * -*deepest) << "a damping ratio of 0.35 overshoots visibly";
  for (auto settled = displacement.end() - 30; settled != displacement.end(); ++settled)
    EXPECT_LT(std::fabs(*settled), 0.05f * -*deepest);
  EXPECT_NEAR(finalVelocity, kSpeed, 0.2f * kSpeed);
  EXPECT_LT(largestVertical, 1e-3f);
}

class PhysicsKickTest : public PhysicsFieldTest, public ::testing::WithParamInterface<float> {};

TEST_P(PhysicsKickTest, SuddenStartKicksTheSpringNoHarderThanTheAccelerationLimit) {
  // The first moving frame changes the velocity by far more than 6 x dt, so
  // the kick from rest is exactly -3 x 6 x Inertia x dt in spring velocity.
  const float inertia = GetParam();
  for (int frame = 0; frame < 5; ++frame) runFrame(stripedMaskField(0.0f), kDt60, inertia);
  runFrame(stripedMaskField(0.5f * kDt60 * kFieldWidth), kDt60, inertia);
  const Texel middle = physics().at(24, 13);
  ASSERT_GT(middle.r, 0.1f) << "the velocity must jump for the limit to matter";
  EXPECT_NEAR(companion().at(24, 13).r, -18.0f * inertia * kDt60, 1e-3f);
  EXPECT_NEAR(middle.b, -18.0f * inertia * kDt60 * kDt60, 2e-5f);
}

INSTANTIATE_TEST_SUITE_P(Inertia, PhysicsKickTest, ::testing::Values(0.5f, 1.0f, 2.0f));

TEST_F(PhysicsFieldTest, InertiaZeroNeverDrivesTheSpring) {
  float largestVelocity = 0.0f;
  for (int frame = 0; frame < 40; ++frame) {
    const float shift = std::max(0, frame - 5) * 0.5f * kDt60 * kFieldWidth;
    runFrame(stripedMaskField(shift), kDt60, 0.0f);
    const Picture field = physics();
    ASSERT_EQ(largestMagnitude(field, &Texel::b), 0.0f) << "frame " << frame;
    ASSERT_EQ(largestMagnitude(field, &Texel::a), 0.0f) << "frame " << frame;
    ASSERT_EQ(largestMagnitude(companion(), &Texel::r), 0.0f) << "frame " << frame;
    largestVelocity = std::max(largestVelocity, largestMagnitude(field, &Texel::r));
  }
  EXPECT_GT(largestVelocity, 0.25f) << "the body did move";
}

struct LimitCase {
  const char* name;
  float dt;
  float shiftPerFrame;  // texels the stripes move per frame
  int framesPerSwing;   // frames before the direction reverses
  float inertia;
};

// Test lists show the case by name, not as the bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

// Violent motion must stay inside the field's limits, and each case pushes
// one of the limits all the way.
class PhysicsLimitTest : public PhysicsFieldTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(PhysicsLimitTest, StaysWithinLimits) {
  const LimitCase& limits = GetParam();
  float shift = 0.0f;
  float largestVelocity = 0.0f;
  float largestDisplacement = 0.0f;
  for (int frame = 0; frame < 40; ++frame) {
    const bool forward = (frame / limits.framesPerSwing) % 2 == 0;
    shift += forward ? limits.shiftPerFrame : -limits.shiftPerFrame;
    runFrame(stripedMaskField(shift), limits.dt, limits.inertia);
    const Picture field = physics();
    largestVelocity =
        std::max({largestVelocity, largestMagnitude(field, &Texel::r), largestMagnitude(field, &Texel::g)});
    largestDisplacement =
        std::max({largestDisplacement, largestMagnitude(field, &Texel::b), largestMagnitude(field, &Texel::a)});
  }
  EXPECT_LE(largestVelocity, 4.0f);
  EXPECT_LE(largestDisplacement, 0.08f + 1e-4f);  // 0.08 rounds up a little as a half float
  EXPECT_GT(std::max(largestVelocity / 4.0f, largestDisplacement / 0.08f), 0.95f) << "the case should reach a limit";
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsLimitTest,
                         ::testing::Values(
                             // 1 texel per 1/240 s is 5 picture widths per second, straight on.
                             LimitCase{"FastMotionSaturatesVelocity", 1.0f / 240.0f, 1.0f, 40, 1.0f},
                             // The longest frame interval with full Inertia: one start would throw
                             // the spring past 0.08.
                             LimitCase{"JoltsAtLongestIntervalSaturateDisplacement", 1.0f / 15.0f, 1.0f, 4, 2.0f}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsFieldTest, SpringSettlesAtTheLongestFrameInterval) {
  // Stepped at 1/15 s the spring must still be stable: a start gives a swing
  // that dies out instead of growing.
  constexpr float kDt = 1.0f / 15.0f;
  std::vector<float> displacement;
  for (int frame = 0; frame < 45; ++frame) {
    const float shift = std::max(0, frame - 5) * 0.15f * kDt * kFieldWidth;
    runFrame(stripedMaskField(shift), kDt);
    displacement.push_back(physics().at(24, 13).b);
  }
  const float deepest = *std::min_element(displacement.begin(), displacement.end());
  ASSERT_LT(deepest, -0.005f);
  for (auto settled = displacement.end() - 10; settled != displacement.end(); ++settled)
    EXPECT_LT(std::fabs(*settled), 0.1f * -deepest);
}

TEST_F(PhysicsFieldTest, RepeatedFramesAllocateNothing) {
  const Picture first = stripedMaskField(0.0f);
  const Picture second = stripedMaskField(0.4f);
  for (int frame = 0; frame < 3; ++frame) runFrame(first, kDt60);
  allocationcount::Scope scope;
  for (int frame = 0; frame < 4; ++frame) runFrame(frame % 2 ? first : second, kDt60);
  EXPECT_EQ(scope.allocations(), 0);
}

TEST_F(PhysicsFieldTest, DrawsLeaveTheCallersStateAsTheyFoundIt) {
  ffglex::RenderTarget host;
  ASSERT_TRUE(host.allocate(8, 8, GL_RGBA8));
  glBindFramebuffer(GL_FRAMEBUFFER, host.framebufferName());
  runFrame(discMaskField(20.0f, 13.5f, 7.0f), kDt60);
  fieldsequence::expectDrawLeftStateClean(host.framebufferName(), 3, phys.newest());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  host.release();
}

// The inertia low-pass on its own: a displacement field in, its disc mean out.
class InertiaLowPassTest : public testsupport::GLTest {
 protected:
  // Large enough that the innermost ring tap (0.04 x sqrt(1/8) of the height)
  // lands clear of the centre texel's bilinear footprint.
  static constexpr int kSize = 128;

  void SetUp() override {
    testsupport::GLTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(inertiaProgram.build(kInertiaFS));
    ASSERT_TRUE(quad.create());
    ASSERT_TRUE(out.allocate(kSize, kSize, GL_RGBA16F));
  }
  void TearDown() override {
    out.release();
    textures.release();
    quad.release();
    inertiaProgram.release();
  }

  Picture lowPass(const Picture& physField, float aspYX) {
    inertiaProgram.draw(quad, out, {textures.floatTexture(physField), aspYX});
    return fieldsequence::readTarget(out);
  }

  pipeline::InertiaProgram inertiaProgram;
  ffglex::FullscreenQuad quad;
  ffglex::RenderTarget out;
  fieldsequence::Textures textures;
};

TEST_F(InertiaLowPassTest, UniformDisplacementComesBackUnchanged) {
  // Velocity in rg must not leak into the result.
  const Picture field(kSize, kSize, Texel{3.0f, -2.0f, 0.03f, -0.05f});
  for (float aspYX : {1.0f, 0.5625f, 1.7777f}) {
    const Picture result = lowPass(field, aspYX);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const Texel t = result.at(x, y);
        ASSERT_NEAR(t.r, 0.03f, 1e-4f) << x << "," << y << " aspYX " << aspYX;
        ASSERT_NEAR(t.g, -0.05f, 1e-4f) << x << "," << y << " aspYX " << aspYX;
        ASSERT_EQ(t.b, 0.0f);
        ASSERT_EQ(t.a, 1.0f);
      }
    }
  }
}

struct SpikeSpread {
  float centre = 0.0f;
  float total = 0.0f;
  int halfWidth = 0;   // furthest column from the spike that received some of it
  int halfHeight = 0;  // furthest row
};

SpikeSpread measureSpike(const Picture& result, int spikeX, int spikeY) {
  SpikeSpread spread;
  spread.centre = result.at(spikeX, spikeY).r;
  for (int y = 0; y < result.height(); ++y) {
    for (int x = 0; x < result.width(); ++x) {
      const float value = result.at(x, y).r;
      spread.total += value;
      if (value > 1e-3f) {
        spread.halfWidth = std::max(spread.halfWidth, std::abs(x - spikeX));
        spread.halfHeight = std::max(spread.halfHeight, std::abs(y - spikeY));
      }
    }
  }
  return spread;
}

TEST_F(InertiaLowPassTest, SingleTexelSpikeKeepsTwoTenthsAndSpreadsTheRestOverTheDisc) {
  constexpr int kSpike = kSize / 2;
  Picture field(kSize, kSize);
  field.set(kSpike, kSpike, {0.0f, 0.0f, 1.0f, 0.0f});
  const SpikeSpread spread = measureSpike(lowPass(field, 1.0f), kSpike, kSpike);
  EXPECT_NEAR(spread.centre, 0.2f, 2e-3f);
  // Each of the nine taps passes the spike on once: nothing is lost or gained.
  EXPECT_NEAR(spread.total, 1.0f, 5e-3f);
  // Radius 0.04 of the height, plus one texel of bilinear footprint.
  const int radius = static_cast<int>(std::ceil(0.04f * kSize));
  EXPECT_GE(spread.halfHeight, radius - 1);
  EXPECT_LE(spread.halfHeight, radius + 1);
  EXPECT_GE(spread.halfWidth, radius - 1);
  EXPECT_LE(spread.halfWidth, radius + 1);
}

TEST_F(InertiaLowPassTest, AspectRatioNarrowsTheDiscHorizontallyOnly) {
  constexpr int kSpike = kSize / 2;
  Picture field(kSize, kSize);
  field.set(kSpike, kSpike, {0.0f, 0.0f, 1.0f, 0.0f});
  const SpikeSpread round = measureSpike(lowPass(field, 1.0f), kSpike, kSpike);
  // A field twice as wide on screen as it is high: texture x offsets halve.
  const SpikeSpread squeezed = measureSpike(lowPass(field, 0.5f), kSpike, kSpike);
  EXPECT_EQ(squeezed.halfHeight, round.halfHeight);
  EXPECT_LE(squeezed.halfWidth, round.halfWidth / 2 + 1);
  EXPECT_GE(squeezed.halfWidth, round.halfWidth / 2 - 1);
  EXPECT_NEAR(squeezed.centre, 0.2f, 2e-3f);
  EXPECT_NEAR(squeezed.total, 1.0f, 5e-3f);
}

TEST_F(InertiaLowPassTest, RepeatedDrawsAllocateNothing) {
  const GLuint physField = textures.floatTexture(Picture(kSize, kSize));
  inertiaProgram.draw(quad, out, {physField, 0.5625f});
  allocationcount::Scope scope;
  for (int frame = 0; frame < 3; ++frame) inertiaProgram.draw(quad, out, {physField, 0.5625f});
  EXPECT_EQ(scope.allocations(), 0);
}

TEST_F(InertiaLowPassTest, DrawLeavesTheCallersStateAsItFoundIt) {
  ffglex::RenderTarget host;
  ASSERT_TRUE(host.allocate(8, 8, GL_RGBA8));
  glBindFramebuffer(GL_FRAMEBUFFER, host.framebufferName());
  lowPass(Picture(kSize, kSize), 1.0f);
  fieldsequence::expectDrawLeftStateClean(host.framebufferName(), 1, out);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  host.release();
}

}  // namespace
