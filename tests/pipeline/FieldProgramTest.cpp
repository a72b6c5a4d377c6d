// A field pass program finds its uniforms once per build: from the build on
// its samplers point at the units of its table, whichever program is in use
// and whatever a warm-up draws, and its handles follow each build and release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl/ScopedGuards.h"
#include "pipeline/FieldProgram.h"
#include "pipeline/ProgramWarmUp.h"
#include "tests/support/GLTest.h"

namespace {

// The output sums all three samplers, so each affects the result and stays an active uniform; a
// sampler the linker dropped would have no location to read a unit from.
const char* const kThreeSamplersFS = R"(#version 410 core
in vec2 uv;
out vec4 fragColor;
uniform sampler2D near;
uniform sampler2D far;
uniform sampler2D aside;
uniform float gain;
void main() { fragColor = gain * (texture(near, uv) + texture(far, uv) + texture(aside, uv)); }
)";

const char* const kUnrelatedFS = R"(#version 410 core
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = vec4(uv, 0.0, 1.0); }
)";

// Units other than 0, where a sampler that was never set would point too;
// one row names a sampler the text lacks.
constexpr pipeline::PassSampler kGainSamplers[] = {
    {"near", 2, GL_RGBA8}, {"far", 5, GL_RGBA16F}, {"notInTheText", 6, GL_RGBA16F}, {"aside", 7, GL_RGBA8}};
// Index of the "notInTheText" row in kGainSamplers; it must move with that row if the table is
// reordered.
constexpr std::size_t kGainMissingRow = 2;

class GainProgram : public pipeline::FieldProgram {
 public:
  GainProgram() : FieldProgram("gain test", kGainSamplers) {}
  const ffglex::FloatUniform& gain() const { return gainUniform; }

 private:
  // Fills the handle from the program passed in. The tests read it through gain() to see whether
  // it follows each build and release.
  void resolveUniforms(const ffglex::ShaderProgram& program) override {
    ffglex::resolveUniforms(program, {{gainUniform, "gain"}});
  }
  ffglex::FloatUniform gainUniform;
};

// The units the program's samplers hold, read from GL by name.
std::vector<GLint> gainSamplerUnits(const pipeline::FieldProgram& program) {
  std::vector<GLint> units;
  for (const char* name : {"near", "far", "aside"}) {
    // With a name the program lacks, the location is -1 and GL raises an error without writing the
    // value, so the -1 stays and matches no expected unit.
    GLint unit = -1;
    glGetUniformiv(program.program().programId(), glGetUniformLocation(program.program().programId(), name), &unit);
    units.push_back(unit);
  }
  return units;
}

// In the order gainSamplerUnits reads the names: near, far, aside. Unit 6 is absent because its
// row has no sampler in the text.
const std::vector<GLint> kGainUnits = {2, 5, 7};

class FieldProgramTest : public testsupport::GLTest {
 protected:
  // The members are destroyed only after TearDown has run, so their GL objects are released here
  // explicitly.
  void TearDown() override {
    program.release();
    other.release();
    quad.release();
  }

  GainProgram program;
  ffglex::ShaderProgram other{"other"};
  ffglex::FullscreenQuad quad;
};

TEST_F(FieldProgramTest, TheBuildPointsEverySamplerAtItsUnitAndLeavesTheProgramInUseAlone) {
  ASSERT_TRUE(pipeline::buildFieldProgram(other, kUnrelatedFS));
  {
    // Another program is in use during the build, so a build that switched programs and did not
    // switch back would show in GL_CURRENT_PROGRAM.
    const ffglex::ScopedProgramUse use(other.programId());
    ASSERT_TRUE(program.build(kThreeSamplersFS));
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), other.programId());
  }
  EXPECT_EQ(gainSamplerUnits(program), kGainUnits);
  EXPECT_TRUE(program.gain().isActive());
  EXPECT_EQ(program.samplers()[0].location(), glGetUniformLocation(program.program().programId(), "near"));
  // A row without a sampler in the text leaves an inactive handle; the build still succeeds, and
  // the check below expects no GL error from it.
  EXPECT_FALSE(program.samplers()[kGainMissingRow].isActive());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FieldProgramTest, AWarmUpDrawPutsTheUnitsBackAsBuilt) {
  ASSERT_TRUE(program.build(kThreeSamplersFS));
  ASSERT_TRUE(quad.create());
  pipeline::ProgramWarmUp warm;
  // One draw for each target format named in the sampler table; the units are read only after
  // both.
  for (GLenum target : {GL_RGBA8, GL_RGBA16F}) warm.draw(program, quad, target);
  warm.release();
  EXPECT_EQ(gainSamplerUnits(program), kGainUnits);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FieldProgramTest, ReleaseLeavesEveryHandleInactiveAndARebuildFindsThemAgain) {
  ASSERT_TRUE(program.build(kThreeSamplersFS));
  program.release();
  EXPECT_FALSE(program.gain().isActive());
  EXPECT_FALSE(program.samplers()[0].isActive());

  ASSERT_TRUE(program.build(kThreeSamplersFS));
  EXPECT_TRUE(program.gain().isActive());
  EXPECT_EQ(gainSamplerUnits(program), kGainUnits);
}

TEST_F(FieldProgramTest, AFailedBuildOnFirstUseIsNotTriedAgainUntilTheOwnerClearsIt) {
  bool failed = false;
  ::testing::internal::CaptureStdout();
  // The text cannot compile, so this call must return false, set the flag and print a log that
  // names the program.
  EXPECT_FALSE(program.buildOnce("#version 410 core\nthis is no GLSL\n", failed));
  const std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("gain test"), std::string::npos) << log;
  EXPECT_TRUE(failed);
  EXPECT_FALSE(program.gain().isActive());

  // This text is valid, so only the set flag can make the call return false; the program stays
  // unbuilt.
  EXPECT_FALSE(program.buildOnce(kThreeSamplersFS, failed));
  EXPECT_FALSE(program.isReady());

  // With the flag cleared, the same text that was just refused builds and gets its units 2, 5 and
  // 7.
  failed = false;
  EXPECT_TRUE(program.buildOnce(kThreeSamplersFS, failed));
  EXPECT_EQ(gainSamplerUnits(program), kGainUnits);
}

}  // namespace
