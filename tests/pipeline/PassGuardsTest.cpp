// What the analysis passes do with values they should never get: texels that
// are no number in the picture or in their own history, and uniforms outside
// the range the frame driver sends. Each pass is drawn once on its own, from
// pictures with enough variety that every guarded value changes the result.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "pipeline/MaskFieldPass.h"
#include "pipeline/MotionFieldPass.h"
#include "pipeline/PhysicsPass.h"
#include "pipeline/RevealHistoryPass.h"
#include "pipeline/StabilisationPass.h"
#include "tests/pipeline/FieldSequence.h"

namespace {

using fieldsequence::Picture;
using fieldsequence::Texel;

// All pictures and the target share this size, so each pass draws one output texel per input
// texel. Both sides are powers of two, which makes 1/32 and 1/16 exact as floats.
constexpr int kWidth = 32;
constexpr int kHeight = 16;
const pipeline::Vec2 kTexel{1.0f / kWidth, 1.0f / kHeight};
// As a maxUV, this says that the picture fills its texture, with no unused border to keep out.
const pipeline::Vec2 kWholePicture{1.0f, 1.0f};

// NaN and infinity need separate cases: NaN fails every ordered comparison, while infinity
// compares normally and a plain clamp turns it into a finite limit.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A new value here needs a case in `passName`, in `ordinaryTextures` and in `draw`.
enum class Pass { Stabilisation, MaskExtraction, MaskSmoothing, Motion, RevealHistory, Physics };

const char* passName(Pass pass) {
  switch (pass) {
    case Pass::Stabilisation: return "stabilisation";
    case Pass::MaskExtraction: return "mask extraction";
    case Pass::MaskSmoothing: return "mask smoothing";
    case Pass::Motion: return "motion";
    case Pass::RevealHistory: return "reveal history";
    case Pass::Physics: return "physics";
  }
  return "?";
}

// Every uniform a case may set, at values the driver sends.
struct Uniforms {
  // Read by both stabilisation and mask smoothing, hence the two pairs of blend floor cases.
  float amin = 0.28f;
  // Every pass except mask extraction takes this. At 1 the motion and reveal passes report
  // changes; at 0 they would suppress them and hide what other cases try to show.
  float warm = 1.0f;
  float maskMode = 1.0f;  // luma key, so the key matters
  float lumaKey = 0.12f;
  float sens = 0.6f;
  float decay = 0.9f;
  // Agrees with the default `sens` above: 0.14 - 0.11 * 0.6 = 0.074.
  float thr = 0.074f;
  float dt = 1.0f / 60.0f;
  float inertia = 1.0f;
};

// A small hash of the texel position, 0..1, different for each `salt`.
float pattern(int x, int y, int salt) {
  // Unsigned products wrap by definition, so the value is the same on every run. For x = 1, y = 0,
  // salt = 0, h is 73856093, h >> 8 is 288500, the remainder by 1001 is 212, and the result is
  // 0.212.
  const unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
                     static_cast<unsigned>(salt) * 83492791u;
  // The remainder runs from 0 to 1000, so both 0.0 and 1.0 can occur.
  return static_cast<float>((h >> 8) % 1001u) / 1000.0f;
}

// Premultiplied colour with every kind of texel the passes tell apart:
// transparent, faint, black, white and ordinary.
Picture premultipliedPicture(int salt) {
  Picture picture(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Neighbours in a row differ in kind, and each row shifts the cycle by three. Salts 0 and 5,
      // used for picture and history, never give the same kind at the same texel.
      const int kind = (x + 3 * y + salt) % 6;
      // Kind 0 is transparent and kind 1 faint; the others get an alpha between 0.2 and 1.
      const float a = kind == 0 ? 0.0f : kind == 1 ? 0.015f : 0.2f + 0.8f * pattern(x, y, salt);
      // -1 means "keep the patterned colour"; only kinds 2 and 3 replace it, with black and white.
      const float grey = kind == 2 ? 0.0f : kind == 3 ? 1.0f : -1.0f;
      // Alpha uses `salt` itself and the colours the next three, so the channels vary
      // independently of each other.
      Texel straight{pattern(x, y, salt + 1), pattern(x, y, salt + 2), pattern(x, y, salt + 3), a};
      if (grey >= 0.0f) straight = {grey, grey, grey, a};
      // Multiplying by alpha here keeps every colour channel at or below alpha, and makes a
      // transparent texel zero in all four channels.
      picture.set(x, y, {straight.r * a, straight.g * a, straight.b * a, a});
    }
  }
  return picture;
}

// `premultipliedPicture(0)` brightened in its left third by luma steps of
// 0 to 0.16, around the reveal thresholds; a trail elsewhere is left to decay.
Picture changedOnTheLeft() {
  Picture picture = premultipliedPicture(0);
  for (int y = 0; y < kHeight; ++y) {
    // 32 / 3 is 10 in integers, so columns 0 to 9 change and columns 10 to 31 stay equal to the
    // base picture.
    for (int x = 0; x < kWidth / 3; ++x) {
      const Texel t = picture.at(x, y);
      // The same step goes on all three colours. The luma weights 0.299, 0.587 and 0.114 add up to
      // 1, so luma rises by exactly this step while alpha stays put. Steps up to 0.16 span the
      // whole threshold range of 0.03 to 0.14, so moving the threshold changes which texels count.
      const float step = 0.16f * pattern(x, y, 9);
      picture.set(x, y, {t.r + step, t.g + step, t.b + step, t.a});
    }
  }
  return picture;
}

// Any channel values in `low`..`high`.
Picture fieldPicture(int salt, float low, float high) {
  Picture picture(kWidth, kHeight);
  // Each channel adds its index to the salt, so salts closer than 4 would share channel patterns
  // between pictures; the callers keep them 10 apart. With limits -0.08 and 0.08, a pattern value
  // of 0.25 gives -0.04.
  auto value = [&](int x, int y, int channel) { return low + (high - low) * pattern(x, y, salt + channel); };
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      picture.set(x, y, {value(x, y, 0), value(x, y, 1), value(x, y, 2), value(x, y, 3)});
  }
  return picture;
}

// The textures one draw reads; the fixture fills them with ordinary
// pictures, a case may swap one for a poisoned picture.
struct PassTextures {
  // Names stay 0 where `ordinaryTextures` sets nothing. `draw` hands `companion` only to physics
  // and `lastPicture` only to the reveal history.
  GLuint current = 0;      // the picture (or, for physics, the mask field)
  GLuint previous = 0;     // the pass's own history (for physics the field, for the reveal history its trail)
  GLuint companion = 0;    // physics: the previous velocity companion
  GLuint lastPicture = 0;  // reveal history: the stabilised frame before
};

// Builds all the programs for each test, so that one parameterised body can draw whichever pass
// its case names. A test takes textures from `ordinaryTextures`, alters one input, and compares
// the floats that `draw` returns.
class PassGuardsTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    // A fatal failure in the base only returns from the base's own function, so without this check
    // the builds below would run after a failed setup.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(stabProgram.build(kStabFS));
    ASSERT_TRUE(maskProgram.build(kMaskFS));
    ASSERT_TRUE(smoothProgram.build(kMaskSmoothFS));
    ASSERT_TRUE(motionProgram.build(kMotionFS));
    ASSERT_TRUE(historyProgram.build(kHistoryFS));
    // One program holds both physics stages; `draw` chooses between them with the stage uniform.
    ASSERT_TRUE(physicsProgram.build(pipeline::physicsTwoStageSource()));
    ASSERT_TRUE(quad.create());
    // The float format keeps results unclamped and fine enough for exact comparison. An 8-bit
    // target would clamp an infinity to its range and so hide it from `allFinite`.
    ASSERT_TRUE(out.allocate(kWidth, kHeight, GL_RGBA32F));
  }
  // GoogleTest calls this even after a fatal failure in `SetUp`, so a release may meet an object
  // that was never built.
  void TearDown() override {
    stabProgram.release();
    maskProgram.release();
    smoothProgram.release();
    motionProgram.release();
    historyProgram.release();
    physicsProgram.release();
    quad.release();
    out.release();
    textures.release();
  }

  // Ordinary pictures for what `pass` reads.
  PassTextures ordinaryTextures(Pass pass) {
    PassTextures t;
    switch (pass) {
      case Pass::Stabilisation:
      // Shares the textures of stabilisation, though `draw` does not pass `previous` to mask
      // extraction.
      case Pass::MaskExtraction:
        t.current = textures.floatTexture(premultipliedPicture(0));
        t.previous = textures.floatTexture(premultipliedPicture(5));
        break;
      case Pass::MaskSmoothing:
        t.current = textures.floatTexture(fieldPicture(10, 0.0f, 1.0f));
        t.previous = textures.floatTexture(fieldPicture(20, 0.0f, 1.0f));
        break;
      case Pass::Motion:
        t.current = textures.floatTexture(premultipliedPicture(0));
        // The motion history is a field, not a picture: its blue channel is the stored luma that
        // the current picture is compared with.
        t.previous = textures.floatTexture(fieldPicture(30, 0.0f, 1.0f));
        break;
      case Pass::RevealHistory:
        t.current = textures.floatTexture(premultipliedPicture(0));
        // The brightened picture is the earlier frame, so the left third darkens between the
        // frames. Luma and alpha are equal elsewhere, which leaves the trail in `previous` to show
        // the decay.
        t.lastPicture = textures.floatTexture(changedOnTheLeft());
        t.previous = textures.floatTexture(fieldPicture(40, 0.0f, 1.0f));
        break;
      case Pass::Physics:
        t.current = textures.floatTexture(fieldPicture(50, 0.0f, 1.0f));
        // The only signed input among the ordinary textures; the others start at 0.
        t.previous = textures.floatTexture(fieldPicture(60, -0.08f, 0.08f));
        t.companion = textures.floatTexture(fieldPicture(70, 0.0f, 1.0f));
        break;
    }
    return t;
  }

  // One draw of `pass`; the physics pass draws both stages, companion first.
  std::vector<float> draw(Pass pass, const PassTextures& t, const Uniforms& u) {
    switch (pass) {
      case Pass::Stabilisation: stabProgram.draw(quad, out, {t.current, t.previous, u.amin, u.warm}); return read();
      case Pass::MaskExtraction:
        maskProgram.draw(quad, out, {t.current, kWholePicture, kTexel, u.maskMode, u.lumaKey});
        return read();
      case Pass::MaskSmoothing: smoothProgram.draw(quad, out, {t.current, t.previous, u.amin, u.warm}); return read();
      case Pass::Motion:
        motionProgram.draw(quad, out, {t.current, t.previous, kWholePicture, kTexel, u.sens, u.decay, u.warm});
        return read();
      case Pass::RevealHistory:
        historyProgram.draw(quad, out, {t.current, t.lastPicture, t.previous, kTexel, u.thr, u.decay, u.warm});
        return read();
      case Pass::Physics: {
        std::vector<float> both;
        // Both stages read the same three input textures, so the second does not see the result of
        // the first. They share one target, so each result is read back before the next draw, and
        // joining them lets a single comparison cover both.
        for (float stage : {0.0f, 1.0f}) {
          physicsProgram.draw(quad, out, {t.current, t.previous, t.companion, kTexel, u.dt, u.warm, u.inertia, stage});
          const std::vector<float> result = read();
          both.insert(both.end(), result.begin(), result.end());
        }
        return both;
      }
    }
    // A new pass needs its own case above: two empty results would compare equal and count as
    // finite.
    return {};
  }

  std::vector<float> read() const { return fieldsequence::readTarget(out).texels(); }

  // Needed beside the equality checks: a NaN fails those by itself, since it is unequal even to
  // itself, but the same infinity in both results would compare equal.
  static bool allFinite(const std::vector<float>& values) {
    for (float value : values)
      if (!std::isfinite(value)) return false;
    return true;
  }

  pipeline::StabilisationProgram stabProgram{"stabilisation"};
  pipeline::MaskExtractionProgram maskProgram{"mask"};
  pipeline::MaskSmoothingProgram smoothProgram{"mask smoothing"};
  pipeline::MotionProgram motionProgram{"motion"};
  pipeline::RevealHistoryProgram historyProgram{"reveal history"};
  pipeline::PhysicsStageProgram physicsProgram{"physics"};
  ffglex::FullscreenQuad quad;
  // The one target for all passes, overwritten by each draw; results have to be copied out with
  // `read` before the next.
  ffglex::RenderTarget out;
  fieldsequence::Textures textures;
};

// --- Texels that are no number ------------------------------------------------

// Which texture of a draw holds the bad texels.
enum class Poisoned { Picture, History, Companion, LastPicture };

// One bad value in one texture of one pass. `where` must name a texture that `draw` passes to that
// pass, or the two draws compared would have identical inputs.
struct PoisonCase {
  const char* name;
  Pass pass;
  Poisoned where;
  float value;
};

// GoogleTest finds this through the namespace of its argument, so it must stay in the same
// namespace as the struct.
void PrintTo(const PoisonCase& c, std::ostream* os) { *os << c.name; }

class PoisonedTextureTest : public PassGuardsTest, public ::testing::WithParamInterface<PoisonCase> {};

// A texture whose every texel is bad reads as zero: the draw equals the one
// from a texture of zeros, so nothing of it can carry over to the next frame.
TEST_P(PoisonedTextureTest, ReadsAsZero) {
  const PoisonCase& c = GetParam();
  PassTextures poisoned = ordinaryTextures(c.pass);
  // Copies the texture names, so both draws share every input except the slot replaced below.
  PassTextures zero = poisoned;
  // A pointer to member lets the same slot be set in both sets of textures. For "MotionHistory" it
  // is `previous`; a `where` not tested for falls to `lastPicture`.
  GLuint PassTextures::*slot = c.where == Poisoned::Picture     ? &PassTextures::current
                               : c.where == Poisoned::History   ? &PassTextures::previous
                               : c.where == Poisoned::Companion ? &PassTextures::companion
                                                                : &PassTextures::lastPicture;
  // All four channels are bad in every texel, so no good neighbour can contribute when a pass
  // samples around a texel.
  poisoned.*slot = textures.floatTexture(Picture(kWidth, kHeight, {c.value, c.value, c.value, c.value}));
  zero.*slot = textures.floatTexture(Picture(kWidth, kHeight));

  // The empty braces give the default uniforms, with `warm` at 1.
  const std::vector<float> fromPoison = draw(c.pass, poisoned, {});
  EXPECT_TRUE(allFinite(fromPoison)) << passName(c.pass);
  // Exact equality is intended: the same program runs at the same uniforms, so a bad texel
  // replaced by zero must give the same floats.
  EXPECT_EQ(fromPoison, draw(c.pass, zero, {})) << passName(c.pass);
}

// The generator at the end makes each case name part of a test name, so names must be unique and
// use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Passes, PoisonedTextureTest,
    ::testing::Values(PoisonCase{"StabilisationPicture", Pass::Stabilisation, Poisoned::Picture, kNaN},
                      PoisonCase{"StabilisationPictureInfinite", Pass::Stabilisation, Poisoned::Picture, kInf},
                      PoisonCase{"StabilisationHistory", Pass::Stabilisation, Poisoned::History, kNaN},
                      PoisonCase{"MaskExtractionPicture", Pass::MaskExtraction, Poisoned::Picture, kNaN},
                      PoisonCase{"MaskExtractionPictureInfinite", Pass::MaskExtraction, Poisoned::Picture, kInf},
                      PoisonCase{"MaskSmoothingPicture", Pass::MaskSmoothing, Poisoned::Picture, kInf},
                      PoisonCase{"MaskSmoothingHistory", Pass::MaskSmoothing, Poisoned::History, kNaN},
                      PoisonCase{"MaskSmoothingHistoryInfinite", Pass::MaskSmoothing, Poisoned::History, -kInf},
                      PoisonCase{"MotionPicture", Pass::Motion, Poisoned::Picture, kNaN},
                      PoisonCase{"MotionHistory", Pass::Motion, Poisoned::History, kNaN},
                      PoisonCase{"MotionHistoryInfinite", Pass::Motion, Poisoned::History, kInf},
                      PoisonCase{"RevealHistoryPicture", Pass::RevealHistory, Poisoned::Picture, kNaN},
                      PoisonCase{"RevealHistoryLastPicture", Pass::RevealHistory, Poisoned::LastPicture, kInf},
                      PoisonCase{"RevealHistoryTrail", Pass::RevealHistory, Poisoned::History, kNaN},
                      PoisonCase{"PhysicsField", Pass::Physics, Poisoned::History, kNaN},
                      PoisonCase{"PhysicsFieldInfinite", Pass::Physics, Poisoned::History, -kInf},
                      PoisonCase{"PhysicsCompanion", Pass::Physics, Poisoned::Companion, kNaN},
                      PoisonCase{"PhysicsCompanionInfinite", Pass::Physics, Poisoned::Companion, kInf}),
    [](const ::testing::TestParamInfo<PoisonCase>& info) { return std::string(info.param.name); });

// --- Uniforms outside the driver's range ----------------------------------------

struct RangeCase {
  const char* name;
  Pass pass;
  // Names the field to change, so one test body serves every uniform. It must be one that `draw`
  // passes to `pass`.
  float Uniforms::*uniform;
  float outside;  // a value the driver never sends
  float nearest;  // the nearest value it does send
  float other;    // another value it sends: shows the uniform matters for these pictures
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class OutOfRangeUniformTest : public PassGuardsTest, public ::testing::WithParamInterface<RangeCase> {};

// Draws the same textures three times with only one uniform differing. For "RevealThresholdAbove",
// a threshold of 1.0 must draw exactly like 0.14, while 0.1 must draw differently.
TEST_P(OutOfRangeUniformTest, DrawsLikeTheNearestValueInRange) {
  const RangeCase& c = GetParam();
  const PassTextures t = ordinaryTextures(c.pass);
  // All three start from the defaults, so mask extraction stays in luma key mode for the `lumaKey`
  // cases.
  Uniforms outside, nearest, other;
  outside.*c.uniform = c.outside;
  nearest.*c.uniform = c.nearest;
  other.*c.uniform = c.other;

  const std::vector<float> fromOutside = draw(c.pass, t, outside);
  const std::vector<float> fromNearest = draw(c.pass, t, nearest);
  EXPECT_TRUE(allFinite(fromOutside)) << passName(c.pass);
  EXPECT_EQ(fromOutside, fromNearest) << passName(c.pass);
  // Without this check, a pass that ignored the uniform altogether would satisfy the equality
  // above.
  EXPECT_NE(draw(c.pass, t, other), fromNearest) << passName(c.pass) << ": the pictures do not show this uniform";
}

// `nearest` states the limit each pass is held to, so a changed limit has to be changed here too.
// The reveal limits 0.14 and 0.03 are 0.14 - 0.11 * sensitivity at sensitivities 0 and 1. `other`
// must lie within the range and differ visibly from `nearest`, as 1/60 does from both interval
// limits, 1/240 and 1/15.
INSTANTIATE_TEST_SUITE_P(
    Passes, OutOfRangeUniformTest,
    ::testing::Values(
        RangeCase{"StabilisationBlendFloorBelow", Pass::Stabilisation, &Uniforms::amin, -1.0f, 0.0f, 0.5f},
        RangeCase{"StabilisationBlendFloorAbove", Pass::Stabilisation, &Uniforms::amin, 2.0f, 1.0f, 0.5f},
        RangeCase{"LumaKeyBelow", Pass::MaskExtraction, &Uniforms::lumaKey, -1.0f, 0.0f, 0.5f},
        RangeCase{"LumaKeyAbove", Pass::MaskExtraction, &Uniforms::lumaKey, 2.0f, 1.0f, 0.5f},
        RangeCase{"MaskModeBelow", Pass::MaskExtraction, &Uniforms::maskMode, -3.0f, 0.0f, 1.0f},
        RangeCase{"MaskModeAbove", Pass::MaskExtraction, &Uniforms::maskMode, 7.0f, 2.0f, 1.0f},
        RangeCase{"SmoothingBlendFloorBelow", Pass::MaskSmoothing, &Uniforms::amin, -1.0f, 0.0f, 0.5f},
        RangeCase{"SmoothingBlendFloorAbove", Pass::MaskSmoothing, &Uniforms::amin, 2.0f, 1.0f, 0.5f},
        RangeCase{"MotionSensitivityAbove", Pass::Motion, &Uniforms::sens, 5.0f, 1.0f, 0.5f},
        RangeCase{"MotionSensitivityBelow", Pass::Motion, &Uniforms::sens, -1.0f, 0.0f, 0.5f},
        RangeCase{"MotionDecayBelow", Pass::Motion, &Uniforms::decay, -1.0f, 0.0f, 0.5f},
        RangeCase{"MotionDecayAbove", Pass::Motion, &Uniforms::decay, 3.0f, 1.0f, 0.5f},
        RangeCase{"MotionWarmAbove", Pass::Motion, &Uniforms::warm, 4.0f, 1.0f, 0.0f},
        RangeCase{"RevealThresholdBelow", Pass::RevealHistory, &Uniforms::thr, -1.0f, 0.03f, 0.1f},
        RangeCase{"RevealThresholdAbove", Pass::RevealHistory, &Uniforms::thr, 1.0f, 0.14f, 0.1f},
        RangeCase{"RevealDecayBelow", Pass::RevealHistory, &Uniforms::decay, -1.0f, 0.0f, 0.5f},
        RangeCase{"RevealDecayAbove", Pass::RevealHistory, &Uniforms::decay, 3.0f, 1.0f, 0.5f},
        RangeCase{"RevealWarmAbove", Pass::RevealHistory, &Uniforms::warm, 4.0f, 1.0f, 0.0f},
        RangeCase{"PhysicsIntervalZero", Pass::Physics, &Uniforms::dt, 0.0f, 1.0f / 240.0f, 1.0f / 60.0f},
        RangeCase{"PhysicsIntervalNegative", Pass::Physics, &Uniforms::dt, -1.0f, 1.0f / 240.0f, 1.0f / 60.0f},
        RangeCase{"PhysicsIntervalLong", Pass::Physics, &Uniforms::dt, 1.0f, 1.0f / 15.0f, 1.0f / 60.0f},
        RangeCase{"PhysicsInertiaBelow", Pass::Physics, &Uniforms::inertia, -1.0f, 0.0f, 1.0f},
        RangeCase{"PhysicsInertiaAbove", Pass::Physics, &Uniforms::inertia, 5.0f, 2.0f, 1.0f},
        RangeCase{"PhysicsWarmAbove", Pass::Physics, &Uniforms::warm, 3.0f, 1.0f, 0.0f}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

}  // namespace
