// The framework's parameter block as different effects get it: which rows are
// added, with which defaults and display names, and the switches that follow.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/framework/FrameworkTestEffect.h"

namespace {

using fxtest::TestEffect;
using fxtest::TestEffectConfig;
using Names = std::vector<std::string>;

// These four rows come and go together: an effect that registers its own Motion_Sens gets none of
// them.
const Names kMotionBlock = {"Motion_Mode", "Motion", "Motion_Sens", "Motion_Decay"};
// The rows that close the list in every case. They are kept apart from the motion block because
// Studio_3D stands between the two and can be absent on its own.
const Names kAfterStudio = {"Debris",  "Collide", "Ground",      "Material", "Edge_Smooth",
                            "Inertia", "Scope",   "Mask_Source", "Luma_Key", "Render_Scale"};

// Appends the parts in the order given and keeps duplicates, so the result can be compared row by
// row. For example, join({{"Amount"}, kMotionBlock}) gives five names with Amount first.
Names join(std::initializer_list<Names> parts) {
  Names all;
  for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// One effect and what the framework should make of it. motionBlock is the expected value of
// useMotionField, of useMotionReveal and of the FX_MOTION_REVEAL define, which move together in
// these cases.
struct VariantCase {
  const char* label;
  Names ownParams;
  bool withStudio3D;
  Names expectedNames;
  bool motionBlock;
};

// Lets a failing case be reported by its label instead of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const VariantCase& c) { return out << c.label; }

class CommonBlockVariants : public ::testing::TestWithParam<VariantCase> {};

TEST_P(CommonBlockVariants, RowsAndSwitchesFollowTheEffectsOwnParameters) {
  const VariantCase& c = GetParam();
  TestEffectConfig config;
  config.ownParams = c.ownParams;
  config.withStudio3D = c.withStudio3D;
  const TestEffect effect(config);

  // Comparing whole vectors checks order and number as well as names, so an extra, missing or
  // moved row fails here.
  EXPECT_EQ(effect.ParamNames(), c.expectedNames);
  EXPECT_EQ(effect.useMotionField, c.motionBlock);
  EXPECT_EQ(effect.useMotionReveal, c.motionBlock);

  // The main program's switches agree with what was registered.
  const std::string text = effect.MainSource();
  // The newline is part of the searched text, so the value has to end there: a define of 10 would
  // not pass for 1.
  EXPECT_NE(text.find(std::string("#define FX_MAKE_3D ") + (c.withStudio3D ? "1" : "0") + "\n"), std::string::npos);
  EXPECT_NE(text.find(std::string("#define FX_MOTION_REVEAL ") + (c.motionBlock ? "1" : "0") + "\n"),
            std::string::npos);
}

// The cases differ in the two things that shape the block: whether Motion_Sens is among the
// effect's own names, and whether Studio_3D is asked for. The last case combines both and is left
// with its own row plus the ten closing ones.
INSTANTIATE_TEST_SUITE_P(
    Effects, CommonBlockVariants,
    ::testing::Values(
        VariantCase{"plain", {"Amount"}, true, join({{"Amount"}, kMotionBlock, {"Studio_3D"}, kAfterStudio}), true},
        VariantCase{"noOwnParams", {}, true, join({kMotionBlock, {"Studio_3D"}, kAfterStudio}), true},
        // Only the exact name takes the block over.
        VariantCase{"ownMotionSens",
                    {"Amount", "Motion_Sens"},
                    true,
                    join({{"Amount", "Motion_Sens"}, {"Studio_3D"}, kAfterStudio}),
                    false},
        VariantCase{"longerName",
                    {"Motion_Sensitivity"},
                    true,
                    join({{"Motion_Sensitivity"}, kMotionBlock, {"Studio_3D"}, kAfterStudio}),
                    true},
        VariantCase{"otherCase",
                    {"motion_sens"},
                    true,
                    join({{"motion_sens"}, kMotionBlock, {"Studio_3D"}, kAfterStudio}),
                    true},
        VariantCase{"withoutStudio", {"Amount"}, false, join({{"Amount"}, kMotionBlock, kAfterStudio}), true},
        VariantCase{
            "ownMotionSensWithoutStudio", {"Motion_Sens"}, false, join({{"Motion_Sens"}, kAfterStudio}), false}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.label); });

struct PresetCase {
  int maskPreset;
  float scopeDefault;       // 0 Full Frame, 1 Person
  float maskSourceDefault;  // 0 Alpha, 1 Luma Key
};

// Preset 1 changes only the mask source and preset 2 only the scope, while 0 and 5 give the same
// pair, Person and Alpha.
TEST(CommonBlockDefaults, MaskPresetChoosesScopeAndMaskSource) {
  const PresetCase cases[] = {
      {0, 1.0f, 0.0f}, {1, 1.0f, 1.0f}, {2, 0.0f, 0.0f}, {5, 1.0f, 0.0f},  // unknown presets behave as the ordinary one
  };
  for (const PresetCase& c : cases) {
    SCOPED_TRACE("maskPreset " + std::to_string(c.maskPreset));
    TestEffectConfig config;
    config.maskPreset = c.maskPreset;
    TestEffect effect(config);
    // These must stop the test, because the pointers are dereferenced just below.
    ASSERT_TRUE(effect.FindParam("Scope"));
    ASSERT_TRUE(effect.FindParam("Mask_Source"));
    EXPECT_EQ(effect.FindParam("Scope")->GetValue(), c.scopeDefault);
    EXPECT_EQ(effect.FindParam("Mask_Source")->GetValue(), c.maskSourceDefault);
    // The host reads the same default from the registry.
    for (const ParamRecord& record : effect.Records()) {
      if (record.name == "Scope") {
        EXPECT_EQ(record.defaultValue, c.scopeDefault);
      } else if (record.name == "Mask_Source") {
        EXPECT_EQ(record.defaultValue, c.maskSourceDefault);
      }
    }
  }
}

// The replacement does not trim: _Lead is shown with a leading space and Trail_ with a trailing
// one. The table mixes the effect's own names with the framework's, since both go through the same
// rule.
TEST(CommonBlockDefaults, DisplayNamesReplaceEveryUnderscoreOfEveryParameter) {
  TestEffectConfig config;
  config.ownParams = {"Plain", "Two_Words_Here", "_Lead", "Trail_"};
  const TestEffect effect(config);

  const std::pair<std::string, std::string> expected[] = {
      {"Plain", "Plain"},       {"Two_Words_Here", "Two Words Here"}, {"_Lead", " Lead"},
      {"Trail_", "Trail "},     {"Motion_Sens", "Motion Sens"},       {"Studio_3D", "Studio 3D"},
      {"Material", "Material"}, {"Render_Scale", "Render Scale"},     {"Mask_Source", "Mask Source"},
  };
  for (const auto& [name, shown] : expected) {
    // Without this flag a name missing from the records would pass unnoticed, as the comparison
    // inside the loop would not run.
    bool found = false;
    for (const ParamRecord& record : effect.Records()) {
      if (record.name != name) continue;
      found = true;
      EXPECT_EQ(record.displayName, shown) << name;
    }
    EXPECT_TRUE(found) << name;
  }
  // The names themselves, and so the uniforms, keep their underscores.
  EXPECT_NE(effect.MainSource().find("uniform float Studio_3D;\n"), std::string::npos);
}

// The decision comes from a case-sensitive search of the effect's text, not from what the code
// does. Reading the uniform Inertia leaves the generic step on, while the lower-case word in a
// mere comment turns it off.
TEST(FrameworkSwitches, GenericInertiaIsOffWhenTheCodeReadsThePhysicsFieldItself) {
  const struct {
    const char* label;
    const char* extraCode;
    bool genericInertia;
  } cases[] = {
      {"neither", "float unusedHelper() { return Inertia; }\n", true},
      {"bodyVel", "vec2 unusedHelper(vec2 p) { return bodyVel(p); }\n", false},
      {"inertiaP", "vec2 unusedHelper(vec2 p) { return inertiaP(p); }\n", false},
      {"inComment", "// inertia is handled here\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TestEffectConfig config;
    // The plain code contains none of the searched words, so the line put in front of it alone
    // decides the outcome.
    config.code = std::string(c.extraCode) + fxtest::kPlainEffectCode;
    const TestEffect effect(config);
    EXPECT_EQ(effect.useGenericInertia, c.genericInertia);
    // The switch in the class and the define in the shader text have to agree, or the wrapper
    // would be compiled for the other choice.
    const std::string defineLine = std::string("#define FX_GENERIC_INERTIA ") + (c.genericInertia ? "1" : "0");
    EXPECT_NE(effect.MainSource().find(defineLine + "\n"), std::string::npos);
  }
}

// Values outside 0 to 9 move to the nearer end, so -3 becomes 0 and 42 becomes 9, while 0, 6 and 9
// stay as given.
TEST(FrameworkSwitches, AutoMaterialIsClampedToThePresets) {
  const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {6, 6}, {9, 9}, {42, 9}};
  for (const auto& [given, kept] : cases) {
    TestEffectConfig config;
    config.autoMaterial = given;
    // The effect is a temporary that lives until the comparison is finished, so reading its member
    // here is valid.
    EXPECT_EQ(TestEffect(config).autoMaterial, kept) << given;
  }
}

// The plain code is written with i_uv. The assembled text must hold the same call with fxUV, and
// the second check shows that no copy with the old coordinate is left beside it.
TEST(FrameworkSwitches, OnlyTheMainTextRepointsTheEffectsInputCoordinate) {
  const TestEffect plain(TestEffectConfig{});
  EXPECT_NE(plain.MainSource().find("srcPM(fxUV / maxUV)"), std::string::npos);
  EXPECT_EQ(plain.MainSource().find("srcPM(i_uv / maxUV)"), std::string::npos);
}

// Only the constructor has run here and no GL call is made, so the test needs no context and sees
// the state that the first frame will start from.
TEST(FrameworkConstruction, StartsWithNothingBuiltAndEveryWarmUpPending) {
  const TestEffect effect(TestEffectConfig{});
  EXPECT_EQ(effect.GetMinInputs(), 1);
  EXPECT_EQ(effect.GetMaxInputs(), 1);
  EXPECT_FALSE(effect.IsCapability16Supported());
  const pipeline::FieldPipeline& fields = effect.Fields();
  EXPECT_FALSE(fields.maskPass.extractionProgram().isReady());
  EXPECT_FALSE(fields.maskPass.scratchPair().exists());
  EXPECT_FALSE(fields.blitPass.holdsTarget());

  // The frame driver relies on these starting points: two unfiltered frames
  // for every temporal field, no previous host time, no bars, no fields yet.
  for (const pipeline::TemporalPair* pair : {&fields.maskPass.history(), &fields.stabPass.fullLayout(), &fields.revealPass.history(),
                                             &fields.motionPass.history(), &fields.physicsPass.history()}) {
    EXPECT_EQ(pair->warm, pipeline::kWarmUpFrames);
  }
  EXPECT_EQ(fields.clocks.lastTime, -1.0);
  EXPECT_FLOAT_EQ(fields.clocks.frameDt, 1.0f / 60.0f);
  EXPECT_EQ(fields.clocks.barCount, 0.0f);
  EXPECT_EQ(fields.clocks.lastBarPhase, 0.0f);
  EXPECT_EQ(fields.fieldWidth, 0);
  EXPECT_EQ(fields.fieldHeight, 0);
}

}  // namespace
