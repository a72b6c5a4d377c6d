/*
 * Checks shader programs and the counted registry behind them. Identical sources compiled in one
 * context share a GL program, whose entry goes away with its last holder; most tests follow the
 * registry's size and reference counts through compile and release and then draw a texel to prove
 * that a program still works. Others delete programs behind the registry's back or switch
 * contexts, to show that a release does not delete a program belonging to someone else. The rest
 * cover build failures and their log lines, missing sources, cached uniform locations and the
 * setters.
 */
#include <ostream>
#include <string>
#include <vector>

#include "gl/ScopedGuards.h"
#include "gl/ShaderProgram.h"
#include "tests/gl/GLToolkitTestSupport.h"
#include "tests/support/GLTest.h"

namespace {

using gltests::kColourFS;
using gltests::kPassThroughVS;

// The registry outlives a single test, so its size is noted at the start and checks are made
// relative to that. The target uses 32-bit floats, so drawn colours come back without 8-bit
// rounding.
class ShaderProgramTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    entriesBefore = ffglex::programRegistrySize();
    ASSERT_TRUE(target.allocate(1, 1, GL_RGBA32F));
  }
  void TearDown() override { target.release(); }

  // Proves a program still runs: it must paint the target in the asked colour.
  void expectDrawsColour(ffglex::ShaderProgram& program, float red) {
    // A test that draws twice asks for a different red the second time, so a texel left by the
    // earlier draw cannot pass for a new one.
    const std::array<float, 4> texel = gltests::drawColourAndReadFirstTexel(program, target, {red, 0.5f, 0.25f, 1.0f});
    EXPECT_FLOAT_EQ(texel[0], red);
    EXPECT_FLOAT_EQ(texel[1], 0.5f);
  }

  int entriesBefore = 0;
  ffglex::RenderTarget target;
};

TEST_F(ShaderProgramTest, IdenticalSourcesInOneContextShareOneCountedProgram) {
  ffglex::ShaderProgram first;
  ffglex::ShaderProgram second;
  ASSERT_TRUE(first.compile(kPassThroughVS, kColourFS));
  ASSERT_TRUE(second.compile(kPassThroughVS, kColourFS));
  // Kept in a local because release() sets the object's own name to 0, while the checks below
  // still need it.
  const GLuint shared = first.programId();
  EXPECT_EQ(second.programId(), shared);
  EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore + 1);
  EXPECT_EQ(ffglex::programRegistryRefCount(shared), 2);

  // Takes the count from 2 to 1, so the GL program must survive for the second holder.
  first.release();
  EXPECT_FALSE(first.isReady());
  EXPECT_EQ(first.programId(), 0u);
  EXPECT_TRUE(glIsProgram(shared));
  EXPECT_EQ(ffglex::programRegistryRefCount(shared), 1);
  expectDrawsColour(second, 0.75f);

  // Takes the count from 1 to 0: now the program is deleted and its entry removed.
  second.release();
  EXPECT_FALSE(glIsProgram(shared));
  EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore);
  second.release();  // releasing an empty object changes nothing
  EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore);
}

// The context is part of what identifies an entry: the same two sources give a second entry with a
// count of its own, not a second reference to the first.
TEST_F(ShaderProgramTest, EachContextBuildsItsOwnProgram) {
  ffglex::ShaderProgram here;
  ASSERT_TRUE(here.compile(kPassThroughVS, kColourFS));
  {
    gltests::ContextSwitch other(&gltests::otherContext());
    ffglex::ShaderProgram there;
    ASSERT_TRUE(there.compile(kPassThroughVS, kColourFS));
    EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore + 2);
    EXPECT_EQ(ffglex::programRegistryRefCount(there.programId()), 1);
    EXPECT_TRUE(glIsProgram(there.programId()));
    // Released while its own context is still current, which the release needs in order to delete
    // the GL program.
    there.release();
    EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore + 1);
  }
  EXPECT_EQ(ffglex::programRegistryRefCount(here.programId()), 1);
  expectDrawsColour(here, 0.125f);
  here.release();
  EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore);
}

// The changed source has the same length and does the same thing, so a match by length or by
// behaviour would wrongly share the program. Entries are told apart by their full text.
TEST_F(ShaderProgramTest, OneCharacterOfDifferenceMakesAnotherEntry) {
  std::string almost = kColourFS;
  almost.back() = ' ';  // only the final newline differs

  ffglex::ShaderProgram original;
  ffglex::ShaderProgram spaced;
  ASSERT_TRUE(original.compile(kPassThroughVS, kColourFS));
  ASSERT_TRUE(spaced.compile(kPassThroughVS, almost.c_str()));
  EXPECT_NE(spaced.programId(), original.programId());
  EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore + 2);
  EXPECT_EQ(ffglex::programRegistryRefCount(original.programId()), 1);
  EXPECT_EQ(ffglex::programRegistryRefCount(spaced.programId()), 1);
  original.release();
  spaced.release();
  EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore);
}


// Asks glIsProgram first because querying the link status of a name that is no program raises a GL
// error. The link status then shows that the program is still usable and not merely a name in use.
bool isLinkedProgram(GLuint program) {
  if (!glIsProgram(program)) return false;
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  return linked == GL_TRUE;
}

// A name that vanished may come back as someone else's program (drivers may
// reuse names; this one's answer is recorded). Neither the holders of the
// vanished entry nor the registry may delete it then.
TEST_F(ShaderProgramTest, VanishedProgramIsDroppedAndItsHoldersDeleteNothing) {
  ffglex::ShaderProgram lost;
  ffglex::ShaderProgram lostToo;
  ASSERT_TRUE(lost.compile(kPassThroughVS, kColourFS));
  ASSERT_TRUE(lostToo.compile(kPassThroughVS, kColourFS));
  const GLuint vanished = lost.programId();
  // Goes past the registry, whose entry still lists this name with two holders.
  glDeleteProgram(vanished);  // as a context reset would
  ASSERT_FALSE(glIsProgram(vanished));

  // The look-up finds the entry vanished, drops it and builds afresh.
  ffglex::ShaderProgram rebuilt;
  ASSERT_TRUE(rebuilt.compile(kPassThroughVS, kColourFS));
  EXPECT_TRUE(glIsProgram(rebuilt.programId()));
  EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore + 1);
  // One and not three: the two holders of the vanished entry do not count towards the rebuilt one,
  // even if GL gave it the same name.
  EXPECT_EQ(ffglex::programRegistryRefCount(rebuilt.programId()), 1);
  expectDrawsColour(rebuilt, 0.5f);

  lost.release();
  // Linked between the two releases, so that if GL hands out the vanished name again, the release
  // of lostToo meets a live program under it and must leave it alone.
  const GLuint hostProgram = gltests::linkColourProgram();
  // Whether a name is reused depends on the driver, so it is recorded and not asserted; the checks
  // below must hold either way.
  RecordProperty("RebuiltReusedTheName", rebuilt.programId() == vanished ? "yes" : "no");
  RecordProperty("HostProgramReusedTheName", hostProgram == vanished ? "yes" : "no");
  lostToo.release();

  EXPECT_FALSE(lost.isReady());
  EXPECT_FALSE(lostToo.isReady());
  EXPECT_TRUE(isLinkedProgram(hostProgram));
  EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore + 1);
  EXPECT_EQ(ffglex::programRegistryRefCount(rebuilt.programId()), 1);
  expectDrawsColour(rebuilt, 0.25f);
  rebuilt.release();
  EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore);
  glDeleteProgram(hostProgram);
}

// The first release after the name vanished finds it so, before any look-up.
TEST_F(ShaderProgramTest, ReleaseThatFindsTheProgramVanishedDropsTheEntry) {
  ffglex::ShaderProgram lost;
  ffglex::ShaderProgram lostToo;
  ASSERT_TRUE(lost.compile(kPassThroughVS, kColourFS));
  ASSERT_TRUE(lostToo.compile(kPassThroughVS, kColourFS));
  glDeleteProgram(lost.programId());

  // No compile has happened since the deletion, so the release itself has to notice it. It drops
  // the whole entry although lostToo still counts as a holder.
  lost.release();
  EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore);
  const GLuint hostProgram = gltests::linkColourProgram();
  // Its entry is already gone, so this must neither touch the registry nor delete a program that
  // may have taken over the name.
  lostToo.release();
  EXPECT_TRUE(isLinkedProgram(hostProgram));
  EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore);

  // The same sources build afresh.
  ffglex::ShaderProgram rebuilt;
  ASSERT_TRUE(rebuilt.compile(kPassThroughVS, kColourFS));
  EXPECT_EQ(ffglex::programRegistryRefCount(rebuilt.programId()), 1);
  expectDrawsColour(rebuilt, 0.75f);
  rebuilt.release();
  EXPECT_TRUE(isLinkedProgram(hostProgram));
  glDeleteProgram(hostProgram);
}

// Program names are per context: the same number in another context is
// another program, which a release made there must leave alone.
TEST_F(ShaderProgramTest, ReleaseWithAnotherContextCurrentDeletesNothingThere) {
  ffglex::ShaderProgram program;
  ASSERT_TRUE(program.compile(kPassThroughVS, kColourFS));
  // Needed after the release, both to look for the same number in the other context and to delete
  // the program at the end.
  const GLuint name = program.programId();
  std::vector<GLuint> madeThere;
  {
    gltests::ContextSwitch other(&gltests::otherContext());
    // Names there count up on their own: make programs until one has ours.
    while (madeThere.size() < 4096 && (madeThere.empty() || madeThere.back() < name))
      madeThere.push_back(gltests::linkColourProgram());
    // The loop stops at the first name equal to or above ours, or after 4096 programs. If the
    // numbering jumps over ours, the last name differs and the test stops here, since it would
    // prove nothing.
    ASSERT_EQ(madeThere.back(), name) << "the other context never gave out the same name";
    // The current context is not the one that built the program, so a plain delete by number would
    // hit the program made here under the same name.
    program.release();
    EXPECT_TRUE(isLinkedProgram(name));
    for (GLuint made : madeThere) glDeleteProgram(made);
  }
  EXPECT_FALSE(program.isReady());
  // The entry is removed even though the GL program could not be deleted from the other context.
  EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore);
  // Left to its own context, which is where it could be deleted.
  EXPECT_TRUE(glIsProgram(name));
  // With the entry gone nothing else refers to this program, so the test deletes it itself.
  glDeleteProgram(name);
}

TEST_F(ShaderProgramTest, GeometryStageTakesPartInTheProgramAndItsKey) {
  // Passes each triangle on unchanged, so the picture is the same as without this stage and the
  // usual drawing check applies.
  const char* passTriangles = R"(#version 410 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
void main() {
  for (int i = 0; i < 3; ++i) {
    gl_Position = gl_in[i].gl_Position;
    EmitVertex();
  }
  EndPrimitive();
}
)";
  ffglex::ShaderProgram withGeometry;
  ffglex::ShaderProgram withoutGeometry;
  // The longer overload takes its sources in pipeline order: vertex, geometry, fragment.
  ASSERT_TRUE(withGeometry.compile(kPassThroughVS, passTriangles, kColourFS));
  ASSERT_TRUE(withoutGeometry.compile(kPassThroughVS, "", kColourFS));
  // Vertex and fragment sources are equal, so different names show that the geometry source is
  // part of the key.
  EXPECT_NE(withGeometry.programId(), withoutGeometry.programId());
  expectDrawsColour(withGeometry, 0.375f);
  withGeometry.release();
  withoutGeometry.release();
  EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore);
}

// One way for a build to fail. A null geometry source means a program without that stage.
struct BuildFailure {
  const char* name;
  const char* vertex;
  const char* geometry;
  const char* fragment;
  // Start of the first log line, which names the stage that failed. A link failure is reported
  // under the fragment stage's prefix too.
  const char* expectedPrefix;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BuildFailure& testCase, std::ostream* out) { *out << testCase.name; }

// The three broken sources each lack a semicolon, so the error is found when the stage is
// compiled, before any linking.
const char* const kBrokenVS = "#version 410 core\nvoid main() { gl_Position = vec4(1.0) }\n";
const char* const kBrokenGS = "#version 410 core\nlayout(points) in;\nvoid main() { EmitVertex() }\n";
const char* const kBrokenFS = "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(1.0) }\n";
// Compiles on its own (a prototype is enough) but no stage defines the function.
const char* const kUndefinedFunctionFS = R"(#version 410 core
vec4 shade();
out vec4 c;
void main() { c = shade(); }
)";

const BuildFailure kBuildFailures[] = {
    // The broken fragment stage shows that the fragment stage is never compiled.
    {"VertexSyntax", kBrokenVS, nullptr, kBrokenFS, "Vertex Shader error: "},
    {"GeometrySyntax", kPassThroughVS, kBrokenGS, kBrokenFS, "Geometry Shader error: "},
    {"FragmentSyntax", kPassThroughVS, nullptr, kBrokenFS, "Fragment Shader error: "},
    {"LinkOfUndefinedFunction", kPassThroughVS, nullptr, kUndefinedFunctionFS, "Fragment Shader error: "},
};

// Takes the registry baseline, the target and the drawing check from ShaderProgramTest and adds
// the table row as parameter.
class ShaderBuildFailureTest : public ShaderProgramTest, public ::testing::WithParamInterface<BuildFailure> {};

TEST_P(ShaderBuildFailureTest, LogsOneLineWithTheStageAndEndsEmpty) {
  const BuildFailure& failure = GetParam();
  ffglex::ShaderProgram program;
  // Starts as true so that the false checked below must come from compile().
  bool built = true;
  const std::string output =
      gltests::capturedStdout([&] { built = program.compile(failure.vertex, failure.geometry, failure.fragment); });

  EXPECT_FALSE(built);
  EXPECT_FALSE(program.isReady());
  EXPECT_EQ(program.programId(), 0u);
  EXPECT_EQ(ffglex::programRegistrySize(), entriesBefore);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // output begins with the prefix.
  ASSERT_EQ(output.rfind(failure.expectedPrefix, 0), 0u) << output;
  // The extra 1 is the newline. "Vertex Shader error: " has 21 characters, so output of 22 would
  // be the bare prefix and its line end, with no message from the driver.
  EXPECT_GT(output.size(), std::string(failure.expectedPrefix).size() + 1) << "the driver's log is missing";
  EXPECT_EQ(output.back(), '\n');
  // Looks past the first prefix, since a second stage's report would contain the same words again.
  EXPECT_EQ(output.find("Shader error: ", std::string(failure.expectedPrefix).size()), std::string::npos)
      << "a later stage was compiled: " << output;

  // The failed build left nothing behind that would stop a good one.
  ASSERT_TRUE(program.compile(kPassThroughVS, kColourFS));
  expectDrawsColour(program, 1.0f);
  program.release();
}

// The error's own line keeps its words; the line after it says whose program
// failed, and a program without a name adds no such line.
TEST_P(ShaderBuildFailureTest, NamedProgramIsNamedOnTheLineAfterTheError) {
  const BuildFailure& failure = GetParam();
  ffglex::ShaderProgram unnamed;
  ffglex::ShaderProgram named("mask");
  // Runs the failing build and returns what it printed. Used for both programs, so their outputs
  // differ only by what the name adds.
  auto failedBuildLog = [&](ffglex::ShaderProgram& program) {
    return gltests::capturedStdout(
        [&] { EXPECT_FALSE(program.compile(failure.vertex, failure.geometry, failure.fragment)); });
  };
  const std::string unnamedOutput = failedBuildLog(unnamed);
  // The same sources failed just before; they must be built and reported again, not remembered as
  // a silent failure.
  const std::string namedOutput = failedBuildLog(named);

  EXPECT_EQ(unnamedOutput.find("program: "), std::string::npos) << unnamedOutput;
  ASSERT_EQ(namedOutput.rfind(failure.expectedPrefix, 0), 0u) << namedOutput;
  // Exactly the unnamed output, then one more line.
  EXPECT_EQ(namedOutput, unnamedOutput + "program: mask\n");
  EXPECT_EQ(named.name(), "mask");
}

INSTANTIATE_TEST_SUITE_P(Stages, ShaderBuildFailureTest, ::testing::ValuesIn(kBuildFailures),
                         [](const ::testing::TestParamInfo<BuildFailure>& info) { return info.param.name; });

// A source that is missing is refused before the current program is given up. This differs from a
// source that fails to build, which is logged.
TEST_F(ShaderProgramTest, MissingSourceKeepsTheProgramItHadAndLogsNothing) {
  ffglex::ShaderProgram program;
  ASSERT_TRUE(program.compile(kPassThroughVS, kColourFS));
  const GLuint kept = program.programId();

  // The expectations sit inside the capture, so anything the four refused calls print would end up
  // in output.
  const std::string output = gltests::capturedStdout([&] {
    EXPECT_FALSE(program.compile(kPassThroughVS, ""));
    EXPECT_FALSE(program.compile(kPassThroughVS, nullptr));
    EXPECT_FALSE(program.compile("", kColourFS));
    EXPECT_FALSE(program.compile(nullptr, kColourFS));
  });
  EXPECT_EQ(output, "");
  EXPECT_TRUE(program.isReady());
  EXPECT_EQ(program.programId(), kept);
  // Still one: the refused calls neither dropped the reference nor added another.
  EXPECT_EQ(ffglex::programRegistryRefCount(kept), 1);
  expectDrawsColour(program, 0.625f);
  program.release();
}

TEST_F(ShaderProgramTest, UniformLocationsAreCachedPerProgram) {
  ffglex::ShaderProgram program;
  ASSERT_TRUE(program.compile(kPassThroughVS, kColourFS));
  // This look-up fills the cache that the check after the deletion relies on.
  const GLint colour = program.uniformLocation("colour");
  ASSERT_GE(colour, 0);
  EXPECT_EQ(program.uniformLocation("gain"), -1);

  // Once looked up, a location no longer asks GL: even a program that vanished
  // still answers it.
  glDeleteProgram(program.programId());
  // Asking GL now would give -1, since the name no longer stands for a program.
  EXPECT_EQ(program.uniformLocation("colour"), colour);

  // A new program starts with an empty cache: a name missing before is found.
  const char* withGain = R"(#version 410 core
uniform float gain;
out vec4 c;
void main() { c = vec4(gain); }
)";
  ASSERT_TRUE(program.compile(kPassThroughVS, withGain));
  EXPECT_GE(program.uniformLocation("gain"), 0);
  // The old program's location must not leak into the new one, which has no such uniform.
  EXPECT_EQ(program.uniformLocation("colour"), -1);
  program.release();
  // After a release there is no program to ask, and the location found above must be forgotten as
  // well.
  EXPECT_EQ(program.uniformLocation("gain"), -1);
}

TEST_F(ShaderProgramTest, SettersWriteTheirUniformsAndIgnoreMissingNames) {
  // The sum in main() uses each uniform, which keeps the linker from removing any of them.
  const char* allKinds = R"(#version 410 core
uniform float f;
uniform vec2 v2;
uniform vec3 v3;
uniform vec4 v4;
uniform int i;
out vec4 c;
void main() { c = vec4(f + v2.x + v3.y + v4.z + float(i)); }
)";
  ffglex::ShaderProgram program;
  ASSERT_TRUE(program.compile(kPassThroughVS, allKinds));
  const GLuint id = program.programId();
  {
    // The setters write to the program in use, so it has to be current while they run.
    ffglex::ScopedProgramUse use(id);
    program.setFloat("f", 1.5f);
    program.setVec2("v2", 2.0f, -2.5f);
    program.setVec3("v3", 3.0f, 3.5f, -3.25f);
    program.setVec4("v4", 4.0f, 4.5f, 4.75f, -4.0f);
    program.setInt("i", -7);
    // Neither name is in the shader. The calls must do nothing, and the values read back below
    // must be unaffected.
    program.setFloat("notDeclared", 9.0f);
    program.setVec4("f_typo", 9.0f, 9.0f, 9.0f, 9.0f);
  }
  // Looks the location up through GL and not through the program object, so a wrong cached
  // location cannot hide a write to the wrong uniform.
  auto uniform = [&](const char* name, int count) {
    float values[4] = {};
    glGetUniformfv(id, glGetUniformLocation(id, name), values);
    return std::vector<float>(values, values + count);
  };
  EXPECT_EQ(uniform("f", 1), std::vector<float>({1.5f}));
  EXPECT_EQ(uniform("v2", 2), std::vector<float>({2.0f, -2.5f}));
  EXPECT_EQ(uniform("v3", 3), std::vector<float>({3.0f, 3.5f, -3.25f}));
  EXPECT_EQ(uniform("v4", 4), std::vector<float>({4.0f, 4.5f, 4.75f, -4.0f}));
  GLint integer = 0;
  // The integer uniform is read with the integer query, so its sign and value are compared without
  // a detour through float.
  glGetUniformiv(id, glGetUniformLocation(id, "i"), &integer);
  EXPECT_EQ(integer, -7);
  program.release();
}

}  // namespace
