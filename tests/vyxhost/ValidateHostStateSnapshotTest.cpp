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

// A new object name of one kind (glGenTextures, glGenBuffers, ...).
GLuint freshName(void (*generate)(GLsizei, GLuint*)) {
  // glGen* only reserves a name; the object comes into being when the caller first binds it. Each
  // call gives another name, so the binding it goes to is sure to change.
  GLuint name = 0;
  generate(1, &name);
  return name;
}

// One row of the table. The piece text is both the key looked up in the snapshot and the start of
// the expected difference, so it must match the snapshot's wording exactly. The change may move
// only that piece away from its value after a reset, and must raise no GL error.
struct PieceCase {
  const char* piece;
  void (*change)(GLuint object);
};

// `object`: a texture. The stencil reference values are not among the rows:
// GL answers them clamped to the framebuffer's stencil bits, none here.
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
       // The unit is an argument here, so the active texture unit need not be switched as it must
       // be for glBindTexture.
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
       // Gives the buffer 16 bytes of storage, just what the range bound below covers.
       glBufferData(GL_UNIFORM_BUFFER, 16, nullptr, GL_STATIC_DRAW);
       glBindBuffer(GL_UNIFORM_BUFFER, 0);
       glBindBufferRange(GL_UNIFORM_BUFFER, 2, buffer, 0, 16);
       // glBindBufferRange sets the general uniform buffer binding as well as binding point 2.
       // Without this line "uniform buffer" would show up as a second difference.
       glBindBuffer(GL_UNIFORM_BUFFER, 0);
     }},
    {"vertex array",
     [](GLuint) {
       GLuint vertexArray = 0;
       glGenVertexArrays(1, &vertexArray);
       glBindVertexArray(vertexArray);
     }},
    {"read buffer", [](GLuint) { glReadBuffer(GL_NONE); }},
    {"draw buffer",
     [](GLuint) {
       // glDrawBuffers reads its list through a pointer, so the single value needs a variable of
       // its own.
       const GLenum none = GL_NONE;
       glDrawBuffers(1, &none);
     }},
    {"draw framebuffer", [](GLuint) { glBindFramebuffer(GL_DRAW_FRAMEBUFFER, freshName(glGenFramebuffers)); }},
    {"read framebuffer", [](GLuint) { glBindFramebuffer(GL_READ_FRAMEBUFFER, freshName(glGenFramebuffers)); }},
    {"renderbuffer", [](GLuint) { glBindRenderbuffer(GL_RENDERBUFFER, freshName(glGenRenderbuffers)); }},
    {"blend dst RGB", [](GLuint) { glBlendFuncSeparate(GL_ONE, GL_SRC_ALPHA_SATURATE, GL_ONE, GL_ZERO); }},
    {"blend src alpha", [](GLuint) { glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_CONSTANT_ALPHA, GL_ZERO); }},
    {"blend equation RGB", [](GLuint) { glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD); }},
    {"clear depth", [](GLuint) { glClearDepth(0.5); }},
    {"clear stencil", [](GLuint) { glClearStencil(6); }},
    {"depth clamp", [](GLuint) { glEnable(GL_DEPTH_CLAMP); }},
    {"stencil func", [](GLuint) { glStencilFuncSeparate(GL_FRONT, GL_LESS, 0, 0xFFFFFFFFu); }},
    {"stencil value mask", [](GLuint) { glStencilFuncSeparate(GL_FRONT, GL_ALWAYS, 0, 0x0Fu); }},
    {"stencil fail op", [](GLuint) { glStencilOpSeparate(GL_FRONT, GL_ZERO, GL_KEEP, GL_KEEP); }},
    {"stencil depth-fail op", [](GLuint) { glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_INCR, GL_KEEP); }},
    {"back stencil value mask", [](GLuint) { glStencilFuncSeparate(GL_BACK, GL_ALWAYS, 0, 0xF0u); }},
    {"back stencil fail op", [](GLuint) { glStencilOpSeparate(GL_BACK, GL_DECR_WRAP, GL_KEEP, GL_KEEP); }},
    {"back stencil depth-fail op", [](GLuint) { glStencilOpSeparate(GL_BACK, GL_KEEP, GL_REPLACE, GL_KEEP); }},
    {"back stencil pass op", [](GLuint) { glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_INCR_WRAP); }},
    {"back stencil write mask", [](GLuint) { glStencilMaskSeparate(GL_BACK, 0x3C); }},
    {"polygon offset factor", [](GLuint) { glPolygonOffset(2.0f, 0.0f); }},
    {"polygon offset units", [](GLuint) { glPolygonOffset(0.0f, 3.0f); }},
    {"polygon smooth", [](GLuint) { glEnable(GL_POLYGON_SMOOTH); }},
    {"line smooth", [](GLuint) { glEnable(GL_LINE_SMOOTH); }},
    {"point size", [](GLuint) { glPointSize(4.0f); }},
    {"program point size", [](GLuint) { glEnable(GL_PROGRAM_POINT_SIZE); }},
    {"primitive restart", [](GLuint) { glEnable(GL_PRIMITIVE_RESTART); }},
    {"multisample", [](GLuint) { glDisable(GL_MULTISAMPLE); }},
    {"dither", [](GLuint) { glDisable(GL_DITHER); }},
    {"sample alpha to coverage", [](GLuint) { glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE); }},
    {"sample alpha to one", [](GLuint) { glEnable(GL_SAMPLE_ALPHA_TO_ONE); }},
    {"sample coverage", [](GLuint) { glEnable(GL_SAMPLE_COVERAGE); }},
    {"sample coverage value", [](GLuint) { glSampleCoverage(0.25f, GL_FALSE); }},
    {"sample coverage invert", [](GLuint) { glSampleCoverage(1.0f, GL_TRUE); }},
    {"sample mask", [](GLuint) { glEnable(GL_SAMPLE_MASK); }},
    {"sample shading", [](GLuint) { glEnable(GL_SAMPLE_SHADING); }},
    {"seamless cube map", [](GLuint) { glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS); }},
    {"array buffer", [](GLuint) { glBindBuffer(GL_ARRAY_BUFFER, freshName(glGenBuffers)); }},
    {"pixel unpack buffer", [](GLuint) { glBindBuffer(GL_PIXEL_UNPACK_BUFFER, freshName(glGenBuffers)); }},
    {"uniform buffer", [](GLuint) { glBindBuffer(GL_UNIFORM_BUFFER, freshName(glGenBuffers)); }},
    {"copy read buffer", [](GLuint) { glBindBuffer(GL_COPY_READ_BUFFER, freshName(glGenBuffers)); }},
    {"copy write buffer", [](GLuint) { glBindBuffer(GL_COPY_WRITE_BUFFER, freshName(glGenBuffers)); }},
    {"unpack image height", [](GLuint) { glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 3); }},
    {"unpack skip pixels", [](GLuint) { glPixelStorei(GL_UNPACK_SKIP_PIXELS, 1); }},
    {"unpack skip rows", [](GLuint) { glPixelStorei(GL_UNPACK_SKIP_ROWS, 2); }},
    {"unpack skip images", [](GLuint) { glPixelStorei(GL_UNPACK_SKIP_IMAGES, 1); }},
    {"unpack swap bytes", [](GLuint) { glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_TRUE); }},
    {"pack alignment", [](GLuint) { glPixelStorei(GL_PACK_ALIGNMENT, 8); }},
    {"pack row length", [](GLuint) { glPixelStorei(GL_PACK_ROW_LENGTH, 5); }},
    {"pack image height", [](GLuint) { glPixelStorei(GL_PACK_IMAGE_HEIGHT, 2); }},
    {"pack skip pixels", [](GLuint) { glPixelStorei(GL_PACK_SKIP_PIXELS, 2); }},
    {"pack skip images", [](GLuint) { glPixelStorei(GL_PACK_SKIP_IMAGES, 1); }},
    {"pack swap bytes", [](GLuint) { glPixelStorei(GL_PACK_SWAP_BYTES, GL_TRUE); }},
    {"rectangle texture on unit 0", [](GLuint) { glBindTexture(GL_TEXTURE_RECTANGLE, freshName(glGenTextures)); }},
    {"2D array texture on unit 0", [](GLuint) { glBindTexture(GL_TEXTURE_2D_ARRAY, freshName(glGenTextures)); }},
    {"3D texture on unit 0", [](GLuint) { glBindTexture(GL_TEXTURE_3D, freshName(glGenTextures)); }},
    {"cube map texture on unit 0", [](GLuint) { glBindTexture(GL_TEXTURE_CUBE_MAP, freshName(glGenTextures)); }},
    {"buffer texture on unit 0", [](GLuint) { glBindTexture(GL_TEXTURE_BUFFER, freshName(glGenTextures)); }},
    {"2D texture on unit 31",
     [](GLuint texture) {
       // glBindTexture works on the active unit, so unit 31 has to be made active for the binding
       // to land there.
       glActiveTexture(GL_TEXTURE31);
       glBindTexture(GL_TEXTURE_2D, texture);
       // Back to the unit that is active after a reset; otherwise "active texture" would be a
       // second difference.
       glActiveTexture(GL_TEXTURE0);
     }},
    {"program pipeline", [](GLuint) { glBindProgramPipeline(freshName(glGenProgramPipelines)); }},
    {"transform feedback",
     [](GLuint) { glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, freshName(glGenTransformFeedbacks)); }},
};

// Gives each test an 8x8 output and GL state reset around its framebuffer, so that snapshots start
// from a known state.
class ValidateHostStateSnapshotTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test runs
    // without an output.
    ASSERT_TRUE(output.create(8, 8));
    hostkit::HostileGLState::reset(output.framebufferName(), 8, 8);
  }
  void TearDown() override {
    // Resets to framebuffer 0 before the output is released, so that the state no longer refers to
    // the output's framebuffer when that goes away.
    hostkit::HostileGLState::reset(0, 8, 8);
    output.release();
  }
  hostkit::OutputTarget output;
};

TEST_F(ValidateHostStateSnapshotTest, EachPieceChangedAloneIsTheOneDifferenceFound) {
  GLuint texture = 0;
  // Shared by the rows that bind to GL_TEXTURE_2D. A texture keeps the target it is first bound
  // to, so the rows for other targets make names of their own; binding this one there would be a
  // GL error.
  glGenTextures(1, &texture);
  for (const PieceCase& piece : kPieceCases) {
    SCOPED_TRACE(piece.piece);
    // Undoes the row before. Without it, "blend src RGB" would leave GL_ONE_MINUS_DST_COLOR
    // behind, and the row "blend dst alpha", which passes GL_ONE for that argument, would change
    // two pieces instead of one.
    hostkit::HostileGLState::reset(output.framebufferName(), 8, 8);
    // The output's own draw and read buffers, which the rows for those change.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    const hostkit::GLStateSnapshot before = hostkit::GLStateSnapshot::take();
    // Catches a row whose name the snapshot does not know before its change is tried, so a
    // misspelt name is not mistaken for a change that went unseen.
    ASSERT_NE(before.find(piece.piece), nullptr);
    piece.change(texture);
    // A GL call that raises an error normally leaves the state alone, so a refused change would
    // otherwise look like a piece the snapshot misses.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<std::string> differences = hostkit::describeDifferences(before, hostkit::GLStateSnapshot::take());
    // Zero differences means the snapshot missed the change, two or more that the row touched
    // something else. Being an ASSERT, it also guards the index below, and it ends the whole test
    // at the first bad row.
    ASSERT_EQ(differences.size(), 1u) << testing::PrintToString(differences);
    // The " was " after the name matters: it keeps "blend" from being satisfied by a difference in
    // "blend src RGB".
    EXPECT_EQ(differences[0].rfind(std::string(piece.piece) + " was ", 0), 0u) << differences[0];
  }
  glBindVertexArray(0);
  glDeleteTextures(1, &texture);
}

TEST_F(ValidateHostStateSnapshotTest, TellsADifferenceInWords) {
  // Values other than the initial ones go into the first snapshot, so that the expected text has
  // something telling on both sides of "was" and "now".
  glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_ZERO, GL_ONE, GL_ZERO);
  glViewport(2, 1, 6, 7);
  const hostkit::GLStateSnapshot before = hostkit::GLStateSnapshot::take();
  // Of the four blend factors only the RGB source differs from the call above, so blending adds
  // one line to the result, not four.
  glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
  glViewport(0, 0, 8, 8);
  glEnable(GL_FRAMEBUFFER_SRGB);
  // The whole list is compared, order included. The viewport comes first although it was changed
  // after the blend factors, so the order is not that of the calls. The three lines also show
  // three ways of writing a value: a tuple, a GL constant's name, and on or off.
  EXPECT_EQ(hostkit::describeDifferences(before, hostkit::GLStateSnapshot::take()),
            (std::vector<std::string>{"viewport was (2, 1, 6, 7), now (0, 0, 8, 8)",
                                      "blend src RGB was GL_ONE_MINUS_DST_COLOR, now GL_ONE",
                                      "framebuffer sRGB was off, now on"}));
}

TEST_F(ValidateHostStateSnapshotTest, EveryHabitChangesTheStateAndTheResetGivesItBack) {
  hostkit::HostileGLState hostile;
  ASSERT_TRUE(hostile.create());
  // Taken after create(), so anything that call does to the state belongs to the baseline and is
  // not put down to a habit.
  const hostkit::GLStateSnapshot initial = hostkit::GLStateSnapshot::take();
  // A fixed seed, and an engine whose sequence the C++ standard lays down, so each run draws the
  // same numbers. The engine is shared by all the habits, so what one draws shifts the numbers the
  // next one gets.
  std::mt19937_64 random(5);
  for (unsigned habit = 0; habit < hostkit::HostileGLState::kHabitCount; ++habit) {
    SCOPED_TRACE(hostkit::HostileGLState::habitName(habit));
    // The habits are bits of a mask, and this sets one at a time: habit 0 gives 1, habit 3 gives
    // 8. The shift needs kHabitCount to be no more than the 32 bits of an unsigned int.
    hostile.apply(1u << habit, random, output.framebufferName(), 8, 8);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // A habit that leaves the state as it was would test nothing, so at least one difference is
    // required of each.
    EXPECT_FALSE(hostkit::describeDifferences(initial, hostkit::GLStateSnapshot::take()).empty());
    hostkit::HostileGLState::reset(output.framebufferName(), 8, 8);
    // Compared with an empty list rather than tested with empty(), so a failure prints the pieces
    // that were not restored. It also shows that the next habit starts from the initial state.
    EXPECT_EQ(hostkit::describeDifferences(initial, hostkit::GLStateSnapshot::take()), std::vector<std::string>{});
  }
  // All the habits together, since one may set a piece that another sets too, and the reset must
  // cope with the mixture as well as with each alone.
  hostile.apply(hostkit::HostileGLState::kAllHabits, random, output.framebufferName(), 8, 8);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Units beyond the bound ones and pieces no habit sets stay as they were.
  const hostkit::GLStateSnapshot everything = hostkit::GLStateSnapshot::take();
  // A lower bound, not an exact count: 61 differing pieces are enough, and a habit that sets more
  // does not break the test.
  EXPECT_GT(hostkit::describeDifferences(initial, everything).size(), 60u);
  hostkit::HostileGLState::reset(output.framebufferName(), 8, 8);
  EXPECT_EQ(hostkit::describeDifferences(initial, hostkit::GLStateSnapshot::take()), std::vector<std::string>{});
  // Comes after the last reset, once the snapshot has shown that no hostile binding is left in
  // place.
  hostile.release();
}

TEST_F(ValidateHostStateSnapshotTest, CensusSeesATextureMadeAndDeleted) {
  // Later counts are compared with this one, not with zero, because the context may already hold
  // other objects, such as those of the fixture's output.
  const hostkit::GLNameCensus before = hostkit::GLNameCensus::take();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);  // a name becomes a texture when first bound
  glBindTexture(GL_TEXTURE_2D, 0);
  const hostkit::GLNameCensus made = hostkit::GLNameCensus::take();
  EXPECT_EQ(made.count("texture"), before.count("texture") + 1);
  // The full text is compared, so the new texture must be the only new name of any kind the census
  // covers.
  EXPECT_EQ(made.namesNotIn(before), "texture " + std::to_string(texture));
  // Only kinds whose count changed are listed: with two textures before, the text is "texture 2 ->
  // 3".
  EXPECT_EQ(made.countChangesSince(before),
            "texture " + std::to_string(before.count("texture")) + " -> " + std::to_string(made.count("texture")));
  glDeleteTextures(1, &texture);
  const hostkit::GLNameCensus deleted = hostkit::GLNameCensus::take();
  EXPECT_EQ(deleted.countChangesSince(before), "");
  // Asked the other way round from above: every object there at the start must still be there.
  // Counts alone would miss one object deleted while another was made.
  EXPECT_EQ(before.namesNotIn(deleted), "");
}

}  // namespace
