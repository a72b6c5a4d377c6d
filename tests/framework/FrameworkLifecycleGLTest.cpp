// InitEffect and CleanEffect on real GL: which analysis programs an effect
// gets and in which order, the stop at the first failure, and a clean-up
// that may run any number of times.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "gl/ShaderProgram.h"
#include "gl/SharedRenderTarget.h"
#include "hostkit/InputTexture.h"
#include "hostkit/OutputTarget.h"
#include "pipeline/FieldPipeline.h"
#include "tests/framework/FrameworkTestEffect.h"
#include "tests/support/GLTest.h"

namespace {

using fxtest::TestEffect;
using fxtest::TestEffectConfig;
using Names = std::vector<std::string>;

// The syntax is valid but the name is undeclared, so the failure comes from compiling the shader.
// The array has static storage, so a source pointer set to it stays valid for the whole test.
const char kBrokenFS[] =
    "#version 410 core\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = notDeclaredAnywhere; }\n";

// Every program InitEffect can build, in the order it builds them.
Names builtPrograms(const pipeline::FieldPipeline& fields) {
  // The result follows the order of this table, whatever order the programs were really built in;
  // the failure cases further down are what pin the build order. The reveal and blit programs are
  // not listed because InitEffect does not build them, so tests that need them ask for them
  // separately.
  const std::pair<const char*, const ffglex::ShaderProgram*> programs[] = {
      {"mask", &fields.maskPass.extractionProgram()},
      {"blur", &fields.maskPass.blurringProgram()},
      {"maskSmooth", &fields.maskPass.smoothingProgram()},
      {"motion", &fields.motionPass.fieldProgram()},
      {"state", &fields.statePass.stateProgram()},
      {"pre", &fields.prePass.preProgram()},
      {"echo", &fields.echoPass.captureProgram()},
      {"physics", &fields.physicsPass.twoStageProgram()},
      {"stab", &fields.stabPass.resamplingProgram()},
      {"inertia", &fields.inertiaPass.lowPassProgram()},
      // The physics field's one-draw form, built by the warm-up draws that end InitEffect.
      {"physicsGradients", &fields.physicsPass.gradientsProgram()},
      {"physicsOneDraw", &fields.physicsPass.oneDrawFormProgram()},
      // The stabilisation for inputs of its own size, built by the warm-up too.
      {"stabTexelForTexel", &fields.stabPass.texelForTexelProgram()},
  };
  Names built;
  for (const auto& [name, program] : programs) {
    if (program->isReady()) built.push_back(name);
  }
  return built;
}

// An effect whose code reads the physics field, so the wrapper leaves inertia to it.
const std::string kOwnInertiaCode =
    std::string("vec2 unusedHelper(vec2 p) { return bodyVel(p); }\n") + fxtest::kPlainEffectCode;

// The expected names must be listed in the order of the table in builtPrograms, since the two
// vectors are compared whole.
struct BuildCase {
  const char* label;
  TestEffectConfig config;
  Names expected;
};

std::ostream& operator<<(std::ostream& out, const BuildCase& c) { return out << c.label; }

// Switches on the three optional passes at once; a history count above 0 is what makes the test
// effect call EnableHistory.
TestEffectConfig allPassesConfig() {
  TestEffectConfig config;
  config.enableState = true;
  config.enablePre = true;
  config.historyCount = 2;
  return config;
}

// Each configuration starts from the defaults and changes one thing, so a difference from the
// plain list can be traced to that switch. The last one changes two: its code reads the physics
// field, which drops inertia, and its own Motion_Sens drops motion, leaving eight programs of the
// plain ten.
std::vector<BuildCase> buildCases() {
  TestEffectConfig plain;
  TestEffectConfig ownInertia;
  ownInertia.code = kOwnInertiaCode;
  TestEffectConfig ownInertiaAndMotion = ownInertia;
  ownInertiaAndMotion.ownParams = {"Motion_Sens"};
  TestEffectConfig history;
  history.historyCount = 2;
  TestEffectConfig pre;
  pre.enablePre = true;
  TestEffectConfig state;
  state.enableState = true;
  return {
      {"plain",
       plain,
       {"mask", "blur", "maskSmooth", "motion", "physics", "stab", "inertia", "physicsGradients", "physicsOneDraw",
        "stabTexelForTexel"}},
      {"history",
       history,
       {"mask", "blur", "maskSmooth", "motion", "echo", "physics", "stab", "inertia", "physicsGradients",
        "physicsOneDraw", "stabTexelForTexel"}},
      {"pre",
       pre,
       {"mask", "blur", "maskSmooth", "motion", "pre", "physics", "stab", "inertia", "physicsGradients",
        "physicsOneDraw", "stabTexelForTexel"}},
      {"state",
       state,
       {"mask", "blur", "maskSmooth", "motion", "state", "physics", "stab", "inertia", "physicsGradients",
        "physicsOneDraw", "stabTexelForTexel"}},
      {"allServices",
       allPassesConfig(),
       {"mask", "blur", "maskSmooth", "motion", "state", "pre", "echo", "physics", "stab", "inertia",
        "physicsGradients", "physicsOneDraw", "stabTexelForTexel"}},
      {"ownInertia",
       ownInertia,
       {"mask", "blur", "maskSmooth", "motion", "physics", "stab", "physicsGradients", "physicsOneDraw",
        "stabTexelForTexel"}},
      {"ownInertiaAndMotionSens",
       ownInertiaAndMotion,
       {"mask", "blur", "maskSmooth", "physics", "stab", "physicsGradients", "physicsOneDraw", "stabTexelForTexel"}},
  };
}

class FrameworkInit : public testsupport::GLTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(FrameworkInit, BuildsExactlyTheProgramsItsSwitchesAskFor) {
  // The count is taken as a difference, so programs that exist before the test do not matter.
  const int registryBefore = ffglex::programRegistrySize();
  TestEffect effect(GetParam().config);
  ASSERT_EQ(effect.InitEffect(), FF_SUCCESS);
  EXPECT_EQ(builtPrograms(effect.Fields()), GetParam().expected);
  // The registry has to grow by exactly the number of expected names. This also catches a program
  // that was built but has no row in builtPrograms.
  EXPECT_EQ(ffglex::programRegistrySize(), registryBefore + static_cast<int>(GetParam().expected.size()));

  effect.CleanEffect();
  EXPECT_TRUE(builtPrograms(effect.Fields()).empty());
  EXPECT_EQ(ffglex::programRegistrySize(), registryBefore);
}

INSTANTIATE_TEST_SUITE_P(Effects, FrameworkInit, ::testing::ValuesIn(buildCases()),
                         [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.label); });

// Which source to break, and what must have been built before the failure.
struct FailureCase {
  const char* label;
  // A pointer to member picks the source to overwrite, so one test body can break any step.
  const char* pipeline::FieldProgramSources::*source;
  Names builtBefore;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.label; }

class FrameworkInitFailure : public testsupport::GLTest, public ::testing::WithParamInterface<FailureCase> {};

// Works on the pipeline directly, without an effect, because the sources can be replaced there one
// at a time.
TEST_P(FrameworkInitFailure, StopsAtTheFirstProgramThatFails) {
  const FailureCase& c = GetParam();
  const int registryBefore = ffglex::programRegistrySize();
  pipeline::FieldPipeline fields;
  pipeline::FieldProgramSources sources;
  sources.*c.source = kBrokenFS;

  // The motion and inertia programs are part of this request, as the expected lists show. State,
  // pre and echo are not, so they appear in none of them.
  EXPECT_FALSE(fields.build({true, true, true, {}, {}, {}}, sources));
  // Checks both sides of the failure: the programs before the broken one are still held, and none
  // after it was attempted with success.
  EXPECT_EQ(builtPrograms(fields), c.builtBefore);

  // As after a failed SetUpGL: the clean-up releases what was built.
  fields.release();
  EXPECT_TRUE(builtPrograms(fields).empty());
  EXPECT_EQ(ffglex::programRegistrySize(), registryBefore);
}

using Sources = pipeline::FieldProgramSources;
// Each list is the one before it plus the program that failed there. Breaking physics, for
// instance, leaves mask, blur, maskSmooth and motion. Together the rows fix the build order, so a
// reordered build has to be followed here.
INSTANTIATE_TEST_SUITE_P(
    Steps, FrameworkInitFailure,
    ::testing::Values(FailureCase{"mask", &Sources::mask, {}}, FailureCase{"blur", &Sources::blur, {"mask"}},
                      FailureCase{"maskSmooth", &Sources::maskSmooth, {"mask", "blur"}},
                      FailureCase{"motion", &Sources::motion, {"mask", "blur", "maskSmooth"}},
                      FailureCase{"physics", &Sources::physics, {"mask", "blur", "maskSmooth", "motion"}},
                      FailureCase{"stab", &Sources::stab, {"mask", "blur", "maskSmooth", "motion", "physics"}},
                      FailureCase{
                          "inertia", &Sources::inertia, {"mask", "blur", "maskSmooth", "motion", "physics", "stab"}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

// The state and pre programs are the effect's own code: one that lacks its
// entry point fails InitEffect like any framework program, with the programs
// before it built and released again by the clean-up.
using FrameworkSidePrograms = testsupport::GLTest;

TEST_F(FrameworkSidePrograms, AnEffectWithoutItsEntryPointFailsInitEffect) {
  // The main function is the ordinary one; only fxState and fxPre are absent, so what fails is the
  // side program that calls them.
  const std::string withoutEntryPoints = "void main() { fragColor = safePM(srcPM(i_uv / maxUV)); }\n";
  // Both lists are equal because each case enables a single service: with state off, pre is the
  // next program after motion.
  const std::pair<bool TestEffectConfig::*, Names> cases[] = {
      {&TestEffectConfig::enableState, {"mask", "blur", "maskSmooth", "motion"}},
      {&TestEffectConfig::enablePre, {"mask", "blur", "maskSmooth", "motion"}},
  };
  for (const auto& [service, builtBefore] : cases) {
    const int registryBefore = ffglex::programRegistrySize();
    TestEffectConfig config;
    config.code = withoutEntryPoints;
    config.*service = true;
    TestEffect effect(config);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(effect.InitEffect(), FF_FAIL);
    // Fetching the text also ends the capture. That has to happen before the next round, since
    // gtest allows only one capture of stdout at a time.
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Fragment Shader error"), std::string::npos);
    EXPECT_EQ(builtPrograms(effect.Fields()), builtBefore);
    effect.CleanEffect();
    EXPECT_TRUE(builtPrograms(effect.Fields()).empty());
    EXPECT_EQ(ffglex::programRegistrySize(), registryBefore);
  }
}

using FrameworkGLLife = testsupport::GLTest;

TEST_F(FrameworkGLLife, SetUpGLCompilesTheAssembledMainTextForEveryVariant) {
  // Without Studio_3D no compiled code may read that uniform; without the
  // motion block the reveal step must be compiled out.
  TestEffectConfig withoutStudio;
  withoutStudio.withStudio3D = false;
  TestEffectConfig ownMotion;
  ownMotion.ownParams = {"Motion_Sens"};
  ownMotion.withStudio3D = false;
  TestEffectConfig ownInertia;
  ownInertia.code = kOwnInertiaCode;
  // The first entry is the default effect, with both Studio_3D and the motion block, against which
  // the other three each leave something out.
  for (const TestEffectConfig& config : {TestEffectConfig{}, withoutStudio, ownMotion, ownInertia}) {
    const int registryBefore = ffglex::programRegistrySize();
    TestEffect effect(config);
    // On failure the number of rows hints at the variant: 15 for the default, 14 without Studio_3D
    // and 11 with its own Motion_Sens. The variant with its own inertia has 15 as well.
    EXPECT_EQ(effect.SetUpGL(HostViewport{0, 0, 8, 8}), FF_SUCCESS) << effect.ParamNames().size();
    EXPECT_FALSE(builtPrograms(effect.Fields()).empty());
    // No CleanEffect is called here, so ReleaseGL alone has to return the registry to its starting
    // count, the main program included.
    EXPECT_EQ(effect.ReleaseGL(), FF_SUCCESS);
    EXPECT_EQ(ffglex::programRegistrySize(), registryBefore);
  }
}

TEST_F(FrameworkGLLife, CleanEffectReleasesEverythingAndMayRunTwice) {
  const int registryBefore = ffglex::programRegistrySize();
  const int poolBefore = ffglex::sharedTargetPoolSize();
  TestEffect effect(TestEffectConfig{});
  ASSERT_EQ(effect.SetUpGL(HostViewport{0, 0, 64, 16}), FF_SUCCESS);

  // Frames make targets of every pass, the late programs (reveal history,
  // blit at half scale) and the shared scaled target.
  hostkit::InputTexture input;
  // One byte for each of four channels, 64 * 16 * 4 = 4096 bytes, all 200, so alpha is well above
  // zero over the whole picture.
  ASSERT_TRUE(input.createRGBA8({64, 16, 64, 16}, std::vector<std::uint8_t>(64 * 16 * 4, 200)));
  hostkit::OutputTarget output;
  ASSERT_TRUE(output.create(64, 16));
  // Both settings must be in place before the frames run, because the programs they call for are
  // made while drawing and not by InitEffect.
  effect.FindParam("Motion_Mode")->SetValue(1.0f);
  effect.FindParam("Render_Scale")->SetValue(3.0f);
  HostTexture texture = input.record();
  HostTexture* pointers[1] = {&texture};
  for (int frame = 0; frame < 3; ++frame) {
    // Bound again for each frame, so no frame depends on what the one before it left bound.
    output.bindAsHostOutput();
    ASSERT_EQ(effect.ProcessFrame(FrameInput{1, pointers}), FF_SUCCESS);
  }
  const pipeline::FieldPipeline& fields = effect.Fields();
  // Without these the checks after the clean-up would prove nothing, as they would also hold for
  // programs and targets that were never made.
  ASSERT_TRUE(fields.revealPass.historyProgram().isReady() && fields.blitPass.blitProgram().isReady());
  ASSERT_TRUE(fields.blitPass.holdsTarget());
  // The GL names are copied now because the targets give them up when released. Asking glIsTexture
  // about them later shows that the textures were really deleted and not just forgotten.
  const GLuint scratchTexture = fields.maskPass.scratchPair().next().texture();
  const GLuint revealTexture = fields.revealPass.history().newest().texture();
  const float bars = fields.clocks.barCount;

  // The second run meets an effect that holds nothing any more and must leave the same state as
  // the first.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("clean-up run " + std::to_string(run + 1));
    effect.CleanEffect();

    EXPECT_TRUE(builtPrograms(fields).empty());
    EXPECT_FALSE(fields.blitPass.blitProgram().isReady() || fields.revealPass.historyProgram().isReady());
    EXPECT_FALSE(glIsTexture(scratchTexture) || glIsTexture(revealTexture));
    for (const pipeline::TemporalPair* pair :
         {&fields.maskPass.scratchPair(), &fields.maskPass.history(), &fields.stabPass.fullLayout(), &fields.revealPass.history(),
          &fields.motionPass.history(), &fields.physicsPass.history(), &fields.physicsPass.velocityHistory()}) {
      EXPECT_FALSE(pair->exists());
    }
    EXPECT_FALSE(fields.inertiaPass.lowPassTarget().exists());
    EXPECT_FALSE(fields.blitPass.holdsTarget());
    // The scaled target belongs to a pool shared beyond this effect, so the pool's size is
    // compared with its value before the effect existed.
    EXPECT_EQ(ffglex::sharedTargetPoolSize(), poolBefore);
    EXPECT_EQ(fields.fieldWidth + fields.fieldHeight, 0);
    EXPECT_FALSE(fields.stabPass.isActive() || fields.revealPass.isActive());
    // The bar clock is the host's tempo, not pass state: it carries on.
    EXPECT_EQ(fields.clocks.barCount, bars);
  }
  // The registry is compared only after this call, since CleanEffect is not expected here to
  // account for the main program. ReleaseGL also has to succeed on an effect that was already
  // cleaned twice.
  EXPECT_EQ(effect.ReleaseGL(), FF_SUCCESS);
  EXPECT_EQ(ffglex::programRegistrySize(), registryBefore);
  input.release();
  output.release();
}

// A failed build is remembered, so ensure refuses at once instead of compiling again; release
// clears that memory. The flags are set by hand, which spares the test a broken shader.
TEST_F(FrameworkGLLife, ALateProgramThatFailedIsTriedAgainAfterCleanEffect) {
  pipeline::FieldPipeline fields;
  fields.revealPass.markBuildFailedForTest();
  fields.blitPass.markBuildFailedForTest();
  // The size is valid, so only the remembered failure can make this return false.
  EXPECT_FALSE(fields.revealPass.ensure(8, 8));
  fields.release();
  EXPECT_TRUE(fields.revealPass.ensure(8, 8));
  EXPECT_TRUE(fields.blitPass.ensure(16, 16));
  // Releases twice in a row, now with real targets behind the first call, and the pipeline must
  // end up empty.
  fields.release();
  fields.release();
  EXPECT_FALSE(fields.revealPass.history().exists() || fields.blitPass.holdsTarget());
}

}  // namespace
