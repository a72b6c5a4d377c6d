// InitEffect and CleanEffect on real GL: which analysis programs an effect
// gets and in which order, the stop at the first failure, and a clean-up
// that may run any number of times.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gl/SharedRenderTarget.h"
#include "gl/ShaderProgram.h"
#include "pipeline/PassCommon.h"
#include "tests/framework/FrameworkTestEffect.h"
#include "tests/support/GLTest.h"

namespace {

using fxtest::TestEffect;
using fxtest::TestEffectConfig;
using Names = std::vector<std::string>;

const char kCopyFS[] =
    "#version 410 core\n"
    "in vec2 uv;\n"
    "out vec4 fragColor;\n"
    "uniform sampler2D src;\n"
    "void main() { fragColor = texture(src, uv); }\n";

const char kBrokenFS[] =
    "#version 410 core\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = notDeclaredAnywhere; }\n";

// Every program InitEffect can build, in the order it builds them.
Names builtPrograms(TestEffect& effect) {
  const std::pair<const char*, const ffglex::ShaderProgram*> programs[] = {
      {"mask", &effect.maskProgram},       {"blur", &effect.blurProgram},
      {"motion", &effect.motionProgram},   {"state", &effect.stateProgram},
      {"pre", &effect.preProgram},         {"echo", &effect.echoProgram},
      {"physics", &effect.physicsProgram}, {"stab", &effect.stabProgram},
      {"maskSmooth", &effect.maskSmoothProgram}, {"inertia", &effect.inertiaProgram},
  };
  Names built;
  for (const auto& [name, program] : programs) {
    if (program->isReady()) built.push_back(name);
  }
  return built;
}

// An effect whose code reads the physics field, so the wrapper leaves inertia to it.
const std::string kOwnInertiaCode = std::string("vec2 unusedHelper(vec2 p) { return bodyVel(p); }\n") +
                                    fxtest::kPlainEffectCode;

struct BuildCase {
  const char* label;
  TestEffectConfig config;
  Names expected;
};

std::ostream& operator<<(std::ostream& out, const BuildCase& c) { return out << c.label; }

TestEffectConfig allPassesConfig() {
  TestEffectConfig config;
  config.enableState = true;
  config.enablePre = true;
  config.historyCount = 2;
  return config;
}

std::vector<BuildCase> buildCases() {
  TestEffectConfig plain;
  TestEffectConfig ownInertia;
  ownInertia.code = kOwnInertiaCode;
  TestEffectConfig ownInertiaAndMotion = ownInertia;
  ownInertiaAndMotion.ownParams = {"Motion_Sens"};
  return {
      {"plain", plain, {"mask", "blur", "motion", "physics", "stab", "maskSmooth", "inertia"}},
      {"ownInertia", ownInertia, {"mask", "blur", "motion", "physics", "stab", "maskSmooth"}},
      {"ownInertiaAndMotionSens", ownInertiaAndMotion, {"mask", "blur", "physics", "stab", "maskSmooth"}},
      {"statePreEcho",
       allPassesConfig(),
       {"mask", "blur", "motion", "state", "pre", "echo", "physics", "stab", "maskSmooth", "inertia"}},
  };
}

class FrameworkInit : public testsupport::GLTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(FrameworkInit, BuildsExactlyTheProgramsItsSwitchesAskFor) {
  const int registryBefore = ffglex::programRegistrySize();
  TestEffect effect(GetParam().config);
  ASSERT_EQ(effect.InitEffect(), FF_SUCCESS);
  EXPECT_EQ(builtPrograms(effect), GetParam().expected);
  EXPECT_EQ(ffglex::programRegistrySize(), registryBefore + static_cast<int>(GetParam().expected.size()));

  effect.CleanEffect();
  EXPECT_TRUE(builtPrograms(effect).empty());
  EXPECT_EQ(ffglex::programRegistrySize(), registryBefore);
}

INSTANTIATE_TEST_SUITE_P(Effects, FrameworkInit, ::testing::ValuesIn(buildCases()),
                         [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.label); });

// Which source to break, and what must have been built before the failure.
struct FailureCase {
  const char* label;
  const char* FrameworkProgramSources::*source;
  Names builtBefore;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.label; }

class FrameworkInitFailure : public testsupport::GLTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FrameworkInitFailure, StopsAtTheFirstProgramThatFails) {
  const FailureCase& c = GetParam();
  const int registryBefore = ffglex::programRegistrySize();
  TestEffect effect(allPassesConfig());
  FrameworkProgramSources sources = TestEffect::DefaultProgramSources();
  sources.*c.source = kBrokenFS;

  EXPECT_EQ(effect.BuildFrameworkPrograms(sources), FF_FAIL);
  EXPECT_EQ(builtPrograms(effect), c.builtBefore);

  // As after a failed SetUpGL: the clean-up releases what was built.
  effect.CleanEffect();
  EXPECT_TRUE(builtPrograms(effect).empty());
  EXPECT_EQ(ffglex::programRegistrySize(), registryBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FrameworkInitFailure,
    ::testing::Values(
        FailureCase{"mask", &FrameworkProgramSources::mask, {}},
        FailureCase{"blur", &FrameworkProgramSources::blur, {"mask"}},
        FailureCase{"motion", &FrameworkProgramSources::motion, {"mask", "blur"}},
        FailureCase{"echo", &FrameworkProgramSources::echo, {"mask", "blur", "motion", "state", "pre"}},
        FailureCase{"physics", &FrameworkProgramSources::physics, {"mask", "blur", "motion", "state", "pre", "echo"}},
        FailureCase{"stab",
                    &FrameworkProgramSources::stab,
                    {"mask", "blur", "motion", "state", "pre", "echo", "physics"}},
        FailureCase{"maskSmooth",
                    &FrameworkProgramSources::maskSmooth,
                    {"mask", "blur", "motion", "state", "pre", "echo", "physics", "stab"}},
        FailureCase{"inertia",
                    &FrameworkProgramSources::inertia,
                    {"mask", "blur", "motion", "state", "pre", "echo", "physics", "stab", "maskSmooth"}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

using FrameworkInitSidePasses = testsupport::GLTest;

TEST_F(FrameworkInitSidePasses, APreTextThatFailsStopsAfterTheStateProgram) {
  // The effect's own code is broken only where the pre pass compiles it.
  TestEffectConfig config = allPassesConfig();
  config.code = std::string("#ifdef FX_PRE\nthis does not compile;\n#endif\n") + fxtest::kPlainEffectCode;
  TestEffect effect(config);
  EXPECT_EQ(effect.InitEffect(), FF_FAIL);
  EXPECT_EQ(builtPrograms(effect), (Names{"mask", "blur", "motion", "state"}));
  effect.CleanEffect();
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
  for (const TestEffectConfig& config : {TestEffectConfig{}, withoutStudio, ownMotion, ownInertia, allPassesConfig()}) {
    const int registryBefore = ffglex::programRegistrySize();
    TestEffect effect(config);
    EXPECT_EQ(effect.SetUpGL(HostViewport{0, 0, 8, 8}), FF_SUCCESS) << effect.ParamNames().size();
    EXPECT_FALSE(builtPrograms(effect).empty());
    EXPECT_EQ(effect.ReleaseGL(), FF_SUCCESS);
    EXPECT_EQ(ffglex::programRegistrySize(), registryBefore);
  }
}

TEST_F(FrameworkGLLife, CleanEffectReleasesEverythingAndMayRunTwice) {
  const int registryBefore = ffglex::programRegistrySize();
  const int poolBefore = ffglex::sharedTargetPoolSize();
  TestEffect effect(allPassesConfig());
  ASSERT_EQ(effect.InitEffect(), FF_SUCCESS);

  // What a few frames would have left behind: targets of every family, late
  // programs, shared handles, timestamp queries, recorded sizes and failures.
  ASSERT_TRUE(effect.maskScratch[1].allocate(4, 4, GL_RGBA16F));
  ASSERT_TRUE(effect.echoTargets[3].allocate(4, 4, GL_RGBA8));
  ASSERT_TRUE(effect.debrisState[7].allocate(96, 1, GL_RGBA32F));
  ASSERT_TRUE(effect.inertiaTarget.allocate(4, 4, GL_RGBA16F));
  ASSERT_TRUE(effect.blitProgram.compile(kFieldVS, kCopyFS));
  ASSERT_TRUE(effect.historyProgram.compile(kFieldVS, kCopyFS));
  ASSERT_TRUE(effect.debrisSimProgram.compile(kFieldVS, kCopyFS));
  ASSERT_TRUE(ffglex::acquireShared(effect.scaledTarget, 16, 16));
  ASSERT_TRUE(ffglex::acquireShared(effect.debrisFxTarget, 24, 16));
  glGenQueries(8, &effect.perfQueries[0][0]);
  effect.perfQueriesCreated = true;
  effect.perfPending[2] = true;
  const GLuint firstQuery = effect.perfQueries[0][0];
  const GLuint scratchTexture = effect.maskScratch[1].texture();
  effect.fieldWidth = 480;
  effect.fieldHeight = 270;
  effect.stabWidth = effect.stabHeight = 8;
  effect.scaledWidth = effect.scaledHeight = 16;
  effect.stabActive = effect.revealActive = true;
  effect.echoWriteIndex = 1;
  effect.echoWidth = effect.echoHeight = 4;
  effect.echoLastCapture = 3.0;
  effect.stateLastTime = 3.0;
  effect.stateWidth = effect.stateHeight = 4;
  effect.preWidth = effect.preHeight = 4;
  effect.debrisWidth = effect.debrisHeight = 16;
  effect.blitFailed = effect.historyFailed = effect.debrisBuildFailed = true;
  // Pass state the frame driver owns and resets itself.
  effect.maskFieldIndex = 1;
  effect.barCount = 5.0f;
  effect.physLastTime = 2.5;

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("clean-up run " + std::to_string(run + 1));
    effect.CleanEffect();

    EXPECT_TRUE(builtPrograms(effect).empty());
    EXPECT_FALSE(effect.blitProgram.isReady() || effect.historyProgram.isReady() || effect.debrisSimProgram.isReady());
    EXPECT_EQ(ffglex::programRegistrySize(), registryBefore);
    EXPECT_FALSE(effect.maskScratch[1].exists());
    EXPECT_FALSE(effect.echoTargets[3].exists());
    EXPECT_FALSE(effect.debrisState[7].exists());
    EXPECT_FALSE(effect.inertiaTarget.exists());
    EXPECT_FALSE(glIsTexture(scratchTexture));
    EXPECT_EQ(effect.scaledTarget, nullptr);
    EXPECT_EQ(effect.debrisFxTarget, nullptr);
    EXPECT_EQ(ffglex::sharedTargetPoolSize(), poolBefore);
    EXPECT_FALSE(effect.perfQueriesCreated);
    EXPECT_FALSE(glIsQuery(firstQuery));
    EXPECT_FALSE(effect.perfPending[2]);

    EXPECT_EQ(effect.fieldWidth, 0);
    EXPECT_EQ(effect.fieldHeight, 0);
    EXPECT_EQ(effect.stabWidth + effect.stabHeight + effect.scaledWidth + effect.scaledHeight, 0);
    EXPECT_EQ(effect.echoWidth + effect.echoHeight + effect.echoWriteIndex, 0);
    EXPECT_EQ(effect.stateWidth + effect.stateHeight + effect.preWidth + effect.preHeight, 0);
    EXPECT_EQ(effect.debrisWidth + effect.debrisHeight, 0);
    EXPECT_FALSE(effect.stabActive || effect.revealActive);
    EXPECT_EQ(effect.echoLastCapture, -1.0);
    EXPECT_EQ(effect.stateLastTime, -1.0);
    // A late program that failed is tried again after a clean-up.
    EXPECT_FALSE(effect.blitFailed || effect.historyFailed || effect.debrisBuildFailed);

    EXPECT_EQ(effect.maskFieldIndex, 1);
    EXPECT_EQ(effect.barCount, 5.0f);
    EXPECT_EQ(effect.physLastTime, 2.5);
  }
}

TEST_F(FrameworkGLLife, CleanEffectWithoutInitOrAfterAFailedFirstStepLeavesSizesZero) {
  TestEffect neverInitialised(TestEffectConfig{});
  neverInitialised.CleanEffect();
  EXPECT_EQ(neverInitialised.fieldWidth + neverInitialised.fieldHeight, 0);

  TestEffect failedFirst(TestEffectConfig{});
  FrameworkProgramSources sources = TestEffect::DefaultProgramSources();
  sources.mask = kBrokenFS;
  EXPECT_EQ(failedFirst.BuildFrameworkPrograms(sources), FF_FAIL);
  failedFirst.CleanEffect();
  failedFirst.CleanEffect();
  EXPECT_TRUE(builtPrograms(failedFirst).empty());
  EXPECT_EQ(failedFirst.stabWidth + failedFirst.scaledWidth + failedFirst.echoWidth + failedFirst.debrisWidth, 0);
}

}  // namespace
