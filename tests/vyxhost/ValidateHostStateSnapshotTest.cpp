// The host kit's GL state snapshot, census and hostile state, on real GL:
// each piece changed alone is the one difference found, and named; the
// census sees a texture made and deleted; every hostile habit changes the
// state and the reset gives GL's initial state back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hostkit/GLNameCensus.h"
#include "hostkit/GLStateSnapshot.h"
#include "hostkit/HostileGLState.h"
#include "hostkit/OutputTarget.h"
#include "tests/support/GLTest.h"

namespace {

struct PieceCase {
  const char* piece;
  void (*change)(GLuint object);
};

// `object`: a texture, usable as a buffer's or a framebuffer's name where a case needs one.
const PieceCase kPieceCases[] = {
    {"blend", [](GLuint) { glEnable(GL_BLEND); }},
    {"blend src RGB", [](GLuint) { glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_ZERO, GL_ONE, GL_ZERO); }},
    {"blend dst alpha", [](GLuint) { glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_DST_COLOR); }},
    {"blend equation alpha", [](GLuint) { glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX); }},
    {"blend colour", [](GLuint) { glBlendColor(0.5f, 0.0f, 0.0f, 0.0f); }},
    {"colour mask", [](GLuint) { glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE); }},
    {"clear colour", [](GLuint) { glClearColor(0.0f, 0.0f, 0.25f, 0.0f); }},
    {"depth test", [](GLuint) { glEnable(GL_DEPTH_TEST); }},
    {"depth func", [](GLuint) { glDepthFunc(GL_GEQUAL); }},
    {"depth mask", [](GLuint) { glDepthMask(GL_FALSE); }},
    {"depth range", [](GLuint) { glDepthRange(0.25, 1.0); }},
    {"stencil test", [](GLuint) { glEnable(GL_STENCIL_TEST); }},
    {"back stencil func", [](GLuint) { glStencilFuncSeparate(GL_BACK, GL_NEVER, 0, 0xFFFFFFFFu); }},
    {"stencil pass op", [](GLuint) { glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INVERT); }},
    {"stencil write mask", [](GLuint) { glStencilMaskSeparate(GL_FRONT, 0x0F); }},
    {"scissor test", [](GLuint) { glEnable(GL_SCISSOR_TEST); }},
    {"scissor box", [](GLuint) { glScissor(1, 2, 3, 4); }},
    {"viewport", [](GLuint) { glViewport(2, 1, 3, 3); }},
    {"cull face", [](GLuint) { glEnable(GL_CULL_FACE); }},
    {"cull face mode", [](GLuint) { glCullFace(GL_FRONT_AND_BACK); }},
    {"front face", [](GLuint) { glFrontFace(GL_CW); }},
    {"polygon mode", [](GLuint) { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }},
    {"polygon offset fill", [](GLuint) { glEnable(GL_POLYGON_OFFSET_FILL); }},
    {"colour logic op", [](GLuint) { glEnable(GL_COLOR_LOGIC_OP); }},
    {"logic op", [](GLuint) { glLogicOp(GL_XOR); }},
    {"framebuffer sRGB", [](GLuint) { glEnable(GL_FRAMEBUFFER_SRGB); }},
    {"rasterizer discard", [](GLuint) { glEnable(GL_RASTERIZER_DISCARD); }},
    {"sample mask value", [](GLuint) { glSampleMaski(0, 5); }},
    {"primitive restart index", [](GLuint) { glPrimitiveRestartIndex(9); }},
    {"provoking vertex", [](GLuint) { glProvokingVertex(GL_FIRST_VERTEX_CONVENTION); }},
    {"active texture", [](GLuint) { glActiveTexture(GL_TEXTURE5); }},
    {"2D texture on unit 0", [](GLuint texture) { glBindTexture(GL_TEXTURE_2D, texture); }},
    {"sampler on unit 13",
     [](GLuint) {
       GLuint sampler = 0;
       glGenSamplers(1, &sampler);
       glBindSampler(13, sampler);
     }},
    {"unpack alignment", [](GLuint) { glPixelStorei(GL_UNPACK_ALIGNMENT, 1); }},
    {"unpack row length", [](GLuint) { glPixelStorei(GL_UNPACK_ROW_LENGTH, 9); }},
    {"pack skip rows", [](GLuint) { glPixelStorei(GL_PACK_SKIP_ROWS, 2); }},
    {"pixel pack buffer",
     [](GLuint) {
       GLuint buffer = 0;
       glGenBuffers(1, &buffer);
       glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
     }},
    {"uniform buffer at binding 2",
     [](GLuint) {
       GLuint buffer = 0;
       glGenBuffers(1, &buffer);
       glBindBuffer(GL_UNIFORM_BUFFER, buffer);
       glBufferData(GL_UNIFORM_BUFFER, 16, nullptr, GL_STATIC_DRAW);
       glBindBuffer(GL_UNIFORM_BUFFER, 0);
       glBindBufferRange(GL_UNIFORM_BUFFER, 2, buffer, 0, 16);
       glBindBuffer(GL_UNIFORM_BUFFER, 0);
     }},
    {"vertex array",
     [](GLuint) {
       GLuint vertexArray = 0;
       glGenVertexArrays(1, &vertexArray);
       glBindVertexArray(vertexArray);
     }},
    {"read buffer", [](GLuint) { glReadBuffer(GL_NONE); }},
};

class ValidateHostStateSnapshotTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ASSERT_TRUE(output.create(8, 8));
    hostkit::HostileGLState::reset(output.framebufferName(), 8, 8);
  }
  void TearDown() override {
    hostkit::HostileGLState::reset(0, 8, 8);
    output.release();
  }
  hostkit::OutputTarget output;
};

TEST_F(ValidateHostStateSnapshotTest, EachPieceChangedAloneIsTheOneDifferenceFound) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  for (const PieceCase& piece : kPieceCases) {
    SCOPED_TRACE(piece.piece);
    hostkit::HostileGLState::reset(output.framebufferName(), 8, 8);
    const hostkit::GLStateSnapshot before = hostkit::GLStateSnapshot::take();
    ASSERT_NE(before.find(piece.piece), nullptr);
    piece.change(texture);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<std::string> differences = hostkit::describeDifferences(before, hostkit::GLStateSnapshot::take());
    ASSERT_EQ(differences.size(), 1u) << (differences.empty() ? "" : differences[0] + " ...");
    EXPECT_EQ(differences[0].rfind(std::string(piece.piece) + " was ", 0), 0u) << differences[0];
  }
  glBindVertexArray(0);
  glDeleteTextures(1, &texture);
}

TEST_F(ValidateHostStateSnapshotTest, TellsADifferenceInWords) {
  glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_ZERO, GL_ONE, GL_ZERO);
  glViewport(2, 1, 6, 7);
  const hostkit::GLStateSnapshot before = hostkit::GLStateSnapshot::take();
  glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
  glViewport(0, 0, 8, 8);
  glEnable(GL_FRAMEBUFFER_SRGB);
  EXPECT_EQ(hostkit::describeDifferences(before, hostkit::GLStateSnapshot::take()),
            (std::vector<std::string>{"viewport was (2, 1, 6, 7), now (0, 0, 8, 8)",
                                      "blend src RGB was GL_ONE_MINUS_DST_COLOR, now GL_ONE",
                                      "framebuffer sRGB was off, now on"}));
}

TEST_F(ValidateHostStateSnapshotTest, EveryHabitChangesTheStateAndTheResetGivesItBack) {
  hostkit::HostileGLState hostile;
  ASSERT_TRUE(hostile.create());
  const hostkit::GLStateSnapshot initial = hostkit::GLStateSnapshot::take();
  std::mt19937_64 random(5);
  for (unsigned habit = 0; habit < hostkit::HostileGLState::kHabitCount; ++habit) {
    SCOPED_TRACE(hostkit::HostileGLState::habitName(habit));
    hostile.apply(1u << habit, random, output.framebufferName(), 8, 8);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(hostkit::describeDifferences(initial, hostkit::GLStateSnapshot::take()).empty());
    hostkit::HostileGLState::reset(output.framebufferName(), 8, 8);
    EXPECT_EQ(hostkit::describeDifferences(initial, hostkit::GLStateSnapshot::take()), std::vector<std::string>{});
  }
  hostile.apply(hostkit::HostileGLState::kAllHabits, random, output.framebufferName(), 8, 8);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Units beyond the bound ones and pieces no habit sets stay as they were.
  const hostkit::GLStateSnapshot everything = hostkit::GLStateSnapshot::take();
  EXPECT_GT(hostkit::describeDifferences(initial, everything).size(), 60u);
  hostkit::HostileGLState::reset(output.framebufferName(), 8, 8);
  EXPECT_EQ(hostkit::describeDifferences(initial, hostkit::GLStateSnapshot::take()), std::vector<std::string>{});
  hostile.release();
}

TEST_F(ValidateHostStateSnapshotTest, CensusSeesATextureMadeAndDeleted) {
  const hostkit::GLNameCensus before = hostkit::GLNameCensus::take();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);  // a name becomes a texture when first bound
  glBindTexture(GL_TEXTURE_2D, 0);
  const hostkit::GLNameCensus made = hostkit::GLNameCensus::take();
  EXPECT_EQ(made.count("texture"), before.count("texture") + 1);
  EXPECT_EQ(made.namesNotIn(before), "texture " + std::to_string(texture));
  EXPECT_EQ(made.countChangesSince(before),
            "texture " + std::to_string(before.count("texture")) + " -> " + std::to_string(made.count("texture")));
  glDeleteTextures(1, &texture);
  const hostkit::GLNameCensus deleted = hostkit::GLNameCensus::take();
  EXPECT_EQ(deleted.countChangesSince(before), "");
  EXPECT_EQ(before.namesNotIn(deleted), "");
}

}  // namespace
