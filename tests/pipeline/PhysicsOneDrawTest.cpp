// The one-draw physics (signal derivatives once per texel, both results in
// one draw) against the two-stage form, kept as the reference: the same
// inputs must give the same companion and field, single draws and whole
// sequences with motion, figures crossing the border included.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

#include "pipeline/PhysicsPass.h"
#include "tests/pipeline/FieldSequence.h"

namespace {

using fieldsequence::kPi;
using fieldsequence::Picture;
using fieldsequence::smoothstep;
using fieldsequence::Texel;

constexpr int kFieldWidth = 48;
constexpr int kFieldHeight = 27;
const pipeline::Vec2 kFieldTexel{1.0f / kFieldWidth, 1.0f / kFieldHeight};

// A small hash of the texel position, 0..1, different for each `salt`.
float pattern(int x, int y, int salt) {
  const unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
                     static_cast<unsigned>(salt) * 83492791u;
  return static_cast<float>((h >> 8) % 1001u) / 1000.0f;
}

// A round figure with a textured inside, as the mask passes make it: g the
// soft edge, a the luma. Centres near or past the border cut it off there.
Picture texturedDisc(float centreX, float centreY, float radius) {
  Picture field(kFieldWidth, kFieldHeight);
  for (int y = 0; y < kFieldHeight; ++y) {
    for (int x = 0; x < kFieldWidth; ++x) {
      const float d = std::hypot(x + 0.5f - centreX, y + 0.5f - centreY);
      const float coverage = std::min(1.0f, std::max(0.0f, radius - d + 0.5f));
      const float soft = 1.0f - smoothstep(radius - 2.0f, radius + 2.0f, d);
      const float wide = 1.0f - smoothstep(radius - 8.0f, radius + 8.0f, d);
      const float texture = 0.5f + 0.25f * std::sin((x - centreX) * 0.9f) * std::cos((y - centreY) * 0.7f);
      field.set(x, y, {coverage, soft, wide, soft * texture});
    }
  }
  return field;
}

// Diagonal stripes over the whole field, `shift` texels along x.
Picture diagonalStripes(float shift) {
  Picture field(kFieldWidth, kFieldHeight);
  for (int y = 0; y < kFieldHeight; ++y) {
    for (int x = 0; x < kFieldWidth; ++x) {
      const float luma = 0.5f + 0.5f * std::sin(2.0f * kPi * (x + 0.5f - shift + 0.6f * y) / 7.0f);
      field.set(x, y, {1.0f, 1.0f, 1.0f, luma});
    }
  }
  return field;
}

// Any values in `low`..`high`, different in each channel.
Picture noise(int salt, float low, float high) {
  Picture picture(kFieldWidth, kFieldHeight);
  auto value = [&](int x, int y, int channel) { return low + (high - low) * pattern(x, y, salt + channel); };
  for (int y = 0; y < kFieldHeight; ++y)
    for (int x = 0; x < kFieldWidth; ++x)
      picture.set(x, y, {value(x, y, 0), value(x, y, 1), value(x, y, 2), value(x, y, 3)});
  return picture;
}

// Largest difference of one channel beyond what it may differ by, and where.
struct Difference {
  float excess = 0.0f;
  float largest = 0.0f;
  int x = 0;
  int y = 0;
};

// What the two forms may differ by. The derivatives go through one more
// half-float rounding, which moves the flow velocity (up to 4 per second) by
// about a thousandth; the spring is driven by the change of velocity over a
// frame, so its velocity and displacement inherit that, frame after frame.
struct Tolerance {
  float absolute;
  float relative;
};
constexpr Tolerance kVelocity{0.005f, 0.0f};
constexpr Tolerance kSpringVelocity{0.015f, 0.0f};
constexpr Tolerance kDisplacement{0.001f, 0.0f};

Difference largestDifference(const Picture& a, const Picture& b, float Texel::*channel, Tolerance tolerance) {
  Difference d;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const float va = a.at(x, y).*channel;
      const float vb = b.at(x, y).*channel;
      const float difference = std::fabs(va - vb);
      const float allowed = tolerance.absolute + tolerance.relative * std::max(std::fabs(va), std::fabs(vb));
      d.largest = std::max(d.largest, difference);
      if (difference - allowed > d.excess) {
        d.excess = difference - allowed;
        d.x = x;
        d.y = y;
      }
    }
  }
  return d;
}

void expectSameCompanion(const Picture& oneDraw, const Picture& reference, const std::string& where) {
  const std::pair<const char*, float Texel::*> channels[] = {{"spring velocity x", &Texel::r},
                                                             {"spring velocity y", &Texel::g}};
  for (const auto& [name, channel] : channels) {
    const Difference d = largestDifference(oneDraw, reference, channel, kSpringVelocity);
    EXPECT_EQ(d.excess, 0.0f) << where << ": " << name << " at " << d.x << "," << d.y;
  }
  // The carried signal is copied, not computed: exactly the same.
  for (float Texel::*channel : {&Texel::b, &Texel::a})
    EXPECT_EQ(largestDifference(oneDraw, reference, channel, {0.0f, 0.0f}).largest, 0.0f) << where;
}

void expectSameField(const Picture& oneDraw, const Picture& reference, const std::string& where) {
  const std::tuple<const char*, float Texel::*, Tolerance> channels[] = {{"velocity x", &Texel::r, kVelocity},
                                                                         {"velocity y", &Texel::g, kVelocity},
                                                                         {"displacement x", &Texel::b, kDisplacement},
                                                                         {"displacement y", &Texel::a, kDisplacement}};
  for (const auto& [name, channel, tolerance] : channels) {
    const Difference d = largestDifference(oneDraw, reference, channel, tolerance);
    EXPECT_EQ(d.excess, 0.0f) << where << ": " << name << " differs by " << d.largest << ", too much at " << d.x << ","
                              << d.y;
  }
}

// --- One draw of each form from the same inputs --------------------------------

class PhysicsOneDrawDrawTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(twoStage.build(pipeline::physicsTwoStageSource()));
    ASSERT_TRUE(gradient.build(kPhysicsGradientFS));
    ASSERT_TRUE(oneDraw.build(pipeline::physicsOneDrawSource()));
    ASSERT_TRUE(quad.create());
    for (ffglex::RenderTarget* target : {&companion, &field, &referenceCompanion, &referenceField})
      ASSERT_TRUE(target->allocate(kFieldWidth, kFieldHeight, GL_RGBA16F));
    ASSERT_TRUE(gradients.allocate(kFieldWidth + 2, kFieldHeight + 2, GL_RGBA16F));
    ASSERT_TRUE(outputs.attach({companion.texture(), field.texture()}, kFieldWidth, kFieldHeight));
  }
  void TearDown() override {
    outputs.release();
    for (ffglex::RenderTarget* target : {&companion, &field, &referenceCompanion, &referenceField, &gradients})
      target->release();
    twoStage.release();
    gradient.release();
    oneDraw.release();
    quad.release();
    textures.release();
  }

  // Half floats like the real fields, so both forms read the same values.
  GLuint halfFloatTexture(const Picture& picture) {
    const GLuint texture = textures.floatTexture(picture);
    ffglex::Scoped2DTextureBinding binding(texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, picture.width(), picture.height(), 0, GL_RGBA, GL_FLOAT,
                 picture.texels().data());
    return texture;
  }

  void drawBoth(const Picture& mask, const Picture& previousField, const Picture& previousCompanion, float dt,
                float warm, float inertia) {
    const GLuint maskTexture = halfFloatTexture(mask);
    const GLuint physTexture = halfFloatTexture(previousField);
    const GLuint physVelTexture = halfFloatTexture(previousCompanion);
    pipeline::PhysicsStageInputs stage{maskTexture, physTexture, physVelTexture, kFieldTexel, dt, warm, inertia, 0.0f};
    twoStage.draw(quad, referenceCompanion, stage);
    stage.stage = 1.0f;
    twoStage.draw(quad, referenceField, stage);
    gradient.draw(quad, gradients, {maskTexture, physVelTexture});
    oneDraw.draw(quad, outputs,
                 {maskTexture, gradients.texture(), physTexture, physVelTexture, kFieldTexel, dt, warm, inertia});
  }

  pipeline::PhysicsStageProgram twoStage{"physics"};
  pipeline::SignalGradientProgram gradient{"physics gradients"};
  pipeline::PhysicsOneDrawProgram oneDraw{"physics one draw"};
  ffglex::FullscreenQuad quad;
  ffglex::RenderTarget companion, field, referenceCompanion, referenceField, gradients;
  pipeline::MultiTargetFramebuffer outputs;
  fieldsequence::Textures textures;
};

struct DrawCase {
  const char* name;
  Picture (*mask)();
  Picture (*previousMask)();  // the signal the previous companion carries
  float dt;
  float inertia;
};

void PrintTo(const DrawCase& c, std::ostream* out) { *out << c.name; }

class PhysicsOneDrawDrawCases : public PhysicsOneDrawDrawTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(PhysicsOneDrawDrawCases, WritesWhatTheTwoStagesWrite) {
  const DrawCase& c = GetParam();
  const Picture mask = c.mask();
  const Picture previousMask = c.previousMask();
  // A previous state with velocity, displacement and spring motion everywhere,
  // carrying the previous frame's signal like the real companion.
  const Picture previousField = noise(60, -0.08f, 0.08f);
  Picture previousCompanion = noise(70, -0.5f, 0.5f);
  for (int y = 0; y < kFieldHeight; ++y) {
    for (int x = 0; x < kFieldWidth; ++x) {
      const Texel carried = previousMask.at(x, y);
      Texel t = previousCompanion.at(x, y);
      previousCompanion.set(x, y, {t.r, t.g, carried.g, carried.a});
    }
  }
  drawBoth(mask, previousField, previousCompanion, c.dt, 1.0f, c.inertia);
  const Picture oneDrawField = fieldsequence::readTarget(field);
  const Picture referenceFieldPicture = fieldsequence::readTarget(referenceField);
  expectSameCompanion(fieldsequence::readTarget(companion), fieldsequence::readTarget(referenceCompanion), c.name);
  expectSameField(oneDrawField, referenceFieldPicture, c.name);
  // The case must exercise the flow: some texels move at a real speed.
  float fastest = 0.0f;
  for (int y = 0; y < kFieldHeight; ++y)
    for (int x = 0; x < kFieldWidth; ++x) fastest = std::max(fastest, std::fabs(referenceFieldPicture.at(x, y).r));
  EXPECT_GT(fastest, 0.1f) << "the case should carry motion";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsOneDrawDrawCases,
    ::testing::Values(DrawCase{"DiscMovingRight", [] { return texturedDisc(21.0f, 13.5f, 8.0f); },
                               [] { return texturedDisc(20.0f, 13.5f, 8.0f); }, 1.0f / 60.0f, 1.0f},
                      // Cut off by the left and bottom borders: the window reads past them.
                      DrawCase{"DiscLeavingThroughTheCorner", [] { return texturedDisc(1.0f, 1.5f, 9.0f); },
                               [] { return texturedDisc(2.0f, 2.0f, 9.0f); }, 1.0f / 60.0f, 2.0f},
                      DrawCase{"DiscAtTheTopRightCorner", [] { return texturedDisc(46.0f, 25.5f, 7.0f); },
                               [] { return texturedDisc(45.2f, 25.0f, 7.0f); }, 1.0f / 30.0f, 1.0f},
                      DrawCase{"StripesAtTheShortestInterval", [] { return diagonalStripes(0.3f); },
                               [] { return diagonalStripes(0.0f); }, 1.0f / 240.0f, 1.0f},
                      DrawCase{"StripesAtTheLongestInterval", [] { return diagonalStripes(1.2f); },
                               [] { return diagonalStripes(0.0f); }, 1.0f / 15.0f, 0.5f}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

// --- Whole sequences through the pass unit -------------------------------------

class PhysicsOneDrawSequenceTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(quad.create());
    for (pipeline::PhysicsPass* pass : {&oneDraw, &reference})
      ASSERT_TRUE(pass->build(pipeline::physicsTwoStageSource()));
    // The reference keeps to the two-stage form, as when the one-draw
    // programs could not be built.
    reference.markOneDrawBuildFailedForTest();
    ASSERT_TRUE(oneDraw.ensure(kFieldWidth, kFieldHeight));
    ASSERT_TRUE(reference.ensure(kFieldWidth, kFieldHeight));
    ASSERT_TRUE(oneDraw.oneDrawReady());
    ASSERT_FALSE(reference.oneDrawReady());
    ASSERT_TRUE(maskField.allocate(kFieldWidth, kFieldHeight, GL_RGBA16F));
  }
  void TearDown() override {
    oneDraw.release();
    reference.release();
    maskField.release();
    quad.release();
  }

  void runFrame(const Picture& mask, float dt, float inertia) {
    fieldsequence::Textures::replace(maskField.texture(), mask);
    for (pipeline::PhysicsPass* pass : {&oneDraw, &reference})
      pass->draw(quad, {maskField.texture(), kFieldTexel, dt, inertia});
  }

  pipeline::PhysicsPass oneDraw;
  pipeline::PhysicsPass reference;
  ffglex::FullscreenQuad quad;
  ffglex::RenderTarget maskField;
};

struct SequenceCase {
  const char* name;
  Picture (*frame)(int index);
  float dt;
  float inertia;
};

void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

class PhysicsOneDrawSequenceCases : public PhysicsOneDrawSequenceTest,
                                    public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(PhysicsOneDrawSequenceCases, FollowsTheTwoStageFormFrameByFrame) {
  const SequenceCase& c = GetParam();
  constexpr int kFrames = 40;
  float largestSpeed = 0.0f;
  for (int frame = 0; frame < kFrames; ++frame) {
    runFrame(c.frame(frame), c.dt, c.inertia);
    const std::string where = std::string(c.name) + ", frame " + std::to_string(frame);
    const Picture field = fieldsequence::readTarget(oneDraw.history().newest());
    expectSameField(field, fieldsequence::readTarget(reference.history().newest()), where);
    expectSameCompanion(fieldsequence::readTarget(oneDraw.velocityHistory().newest()),
                        fieldsequence::readTarget(reference.velocityHistory().newest()), where);
    if (HasFailure()) return;
    for (int y = 0; y < kFieldHeight; ++y)
      for (int x = 0; x < kFieldWidth; ++x) largestSpeed = std::max(largestSpeed, std::fabs(field.at(x, y).r));
  }
  EXPECT_GT(largestSpeed, 0.2f) << "the sequence should carry motion";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsOneDrawSequenceCases,
    ::testing::Values(
        // Half a picture width per second, across the whole field and out.
        SequenceCase{"DiscCrossingTheField",
                     [](int i) { return texturedDisc(4.0f + 0.4f * i, 12.0f + 0.1f * i, 7.0f); }, 1.0f / 60.0f, 1.0f},
        // Back and forth against the bottom border, at 30 frames per second.
        SequenceCase{"DiscSwingingOnTheBorder",
                     [](int i) { return texturedDisc(24.0f + 6.0f * std::sin(0.3f * i), 1.0f, 9.0f); }, 1.0f / 30.0f,
                     2.0f},
        SequenceCase{"StripesStartingToMove", [](int i) { return diagonalStripes(0.25f * std::max(0, i - 5)); },
                     1.0f / 60.0f, 1.0f}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsOneDrawSequenceTest, TakesTheOneDrawFormAgainAfterTheFieldSizeChanges) {
  for (int frame = 0; frame < 4; ++frame) runFrame(texturedDisc(20.0f + frame, 13.5f, 8.0f), 1.0f / 60.0f, 1.0f);
  // New pairs need new framebuffers: the old ones would write released textures.
  constexpr int kNarrower = kFieldWidth / 2;
  ASSERT_TRUE(oneDraw.ensure(kNarrower, kFieldHeight));
  ASSERT_TRUE(oneDraw.oneDrawReady());
  EXPECT_EQ(oneDraw.gradientTarget().getWidth(), kNarrower + 2);
  EXPECT_EQ(oneDraw.gradientTarget().getHeight(), kFieldHeight + 2);
  EXPECT_EQ(oneDraw.history().warm, pipeline::kWarmUpFrames) << "the spring starts again at rest";

  // The narrower field carries the left half of the same moving disc.
  ASSERT_TRUE(reference.ensure(kNarrower, kFieldHeight));
  maskField.release();
  ASSERT_TRUE(maskField.allocate(kNarrower, kFieldHeight, GL_RGBA16F));
  const pipeline::Vec2 texel{1.0f / kNarrower, kFieldTexel.y};
  for (int frame = 0; frame < 6; ++frame) {
    const Picture whole = texturedDisc(14.0f + frame, 13.5f, 8.0f);
    Picture half(kNarrower, kFieldHeight);
    for (int y = 0; y < kFieldHeight; ++y)
      for (int x = 0; x < kNarrower; ++x) half.set(x, y, whole.at(x, y));
    fieldsequence::Textures::replace(maskField.texture(), half);
    for (pipeline::PhysicsPass* pass : {&oneDraw, &reference})
      pass->draw(quad, {maskField.texture(), texel, 1.0f / 60.0f, 1.0f});
  }
  const std::string where = "after the resize";
  expectSameField(fieldsequence::readTarget(oneDraw.history().newest()), fieldsequence::readTarget(reference.history().newest()),
                  where);
  expectSameCompanion(fieldsequence::readTarget(oneDraw.velocityHistory().newest()),
                      fieldsequence::readTarget(reference.velocityHistory().newest()), where);
}

}  // namespace
