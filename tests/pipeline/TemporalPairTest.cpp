// The ping-pong pair every temporal field uses: made cleared, kept while the
// size and format match, the warm-up running down with each flip, and a
// clear that hands the caller's state back.
#include <gtest/gtest.h>

#include "pipeline/TemporalPair.h"
#include "tests/pipeline/FieldSequence.h"

namespace {

using fieldsequence::Picture;
using fieldsequence::Texel;

class TemporalPairTest : public testsupport::GLTest {
 protected:
  // Runs while the test's context is still current, which deleting GL objects needs. It also
  // follows the test that has already released the pair, so `release` must accept an empty one.
  void TearDown() override { pair.release(); }

  // Fills both targets, so that old content shows up whichever of the two is newest later.
  void fillBoth(Texel colour) {
    fieldsequence::clearTarget(pair.newest(), colour);
    fieldsequence::clearTarget(pair.next(), colour);
  }
  static bool allTexelsAre(const ffglex::RenderTarget& target, Texel expected) {
    const Picture picture = fieldsequence::readTarget(target);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const Texel t = picture.at(x, y);
        // Exact comparison works because the colours checked, zeros and quarters, have exact
        // half-float values. A colour such as 0.1 would need a tolerance.
        if (t.r != expected.r || t.g != expected.g || t.b != expected.b || t.a != expected.a) return false;
      }
    return true;
  }

  pipeline::TemporalPair pair;
};

TEST_F(TemporalPairTest, EnsureMakesBothClearedAndKeepsThemWhileSizeAndFormatMatch) {
  ASSERT_TRUE(pair.ensure(12, 4, GL_RGBA16F));
  EXPECT_TRUE(pair.matches(12, 4, GL_RGBA16F));
  EXPECT_TRUE(allTexelsAre(pair.newest(), {}));
  EXPECT_TRUE(allTexelsAre(pair.next(), {}));
  EXPECT_EQ(pair.warmFlag(), 0.0f);

  // Same size and format: nothing is made again, the history and the
  // warm-up stand.
  const Texel kept{0.25f, 0.5f, 0.75f, 1.0f};
  fillBoth(kept);
  // Two flips are the fewest that bring the warm flag to 1, so a warm-up wrongly started again
  // would show below.
  pair.flip();
  pair.flip();
  const int index = pair.index;
  ASSERT_TRUE(pair.ensure(12, 4, GL_RGBA16F));
  EXPECT_EQ(pair.index, index);
  EXPECT_EQ(pair.warmFlag(), 1.0f);
  EXPECT_TRUE(allTexelsAre(pair.newest(), kept));

  // Another size or format: made again, cleared, warm-up from the start.
  struct Change {
    const char* name;
    int width, height;
    GLenum format;
  };
  // The changes build on each other: 12 x 4 goes to 6 x 4 in the same format, then only the format
  // changes. Each step therefore tests one reason for making the pair again.
  for (const Change& change : {Change{"size", 6, 4, GL_RGBA16F}, Change{"format", 6, 4, GL_RGBA8}}) {
    SCOPED_TRACE(change.name);
    fillBoth(kept);
    pair.flip();
    pair.flip();
    ASSERT_TRUE(pair.ensure(change.width, change.height, change.format));
    EXPECT_TRUE(pair.matches(change.width, change.height, change.format));
    EXPECT_EQ(pair.newest().getWidth(), change.width);
    EXPECT_EQ(pair.index, 0);
    EXPECT_EQ(pair.warmFlag(), 0.0f);
    EXPECT_TRUE(allTexelsAre(pair.newest(), {}));
    EXPECT_TRUE(allTexelsAre(pair.next(), {}));
  }
}

TEST_F(TemporalPairTest, FlipSwapsNewestAndNextAndRunsTheWarmUpDownOnce) {
  ASSERT_TRUE(pair.ensure(4, 2, GL_RGBA8));
  const GLuint first = pair.newest().texture();
  const GLuint second = pair.next().texture();
  ASSERT_NE(first, second);
  // Indexed by the flips done so far: the flag stays 0 until both targets have had their turn as
  // newest, then holds at 1.
  const float expectedFlags[] = {0.0f, 0.0f, 1.0f, 1.0f};
  for (int flip = 0; flip < 4; ++flip) {
    EXPECT_EQ(pair.warmFlag(), expectedFlags[flip]) << "after " << flip << " flips";
    EXPECT_EQ(pair.newest().texture(), flip % 2 ? second : first);
    pair.flip();
  }
  // Four flips are two more than the warm-up needs, so a counter that ran on would be negative
  // here.
  EXPECT_EQ(pair.warm, 0) << "the counter stops at zero";
  pair.restartWarmUp();
  EXPECT_EQ(pair.warmFlag(), 0.0f);
}

TEST_F(TemporalPairTest, ClearWipesBothAndGivesTheCallersStateBack) {
  ASSERT_TRUE(pair.ensure(8, 8, GL_RGBA8));
  fillBoth({1.0f, 1.0f, 1.0f, 1.0f});
  pair.flip();
  pair.flip();

  // Plays the caller's target. Its viewport and clear colour differ from anything a clear of an 8
  // x 8 pair would set, so state left behind is noticed.
  ffglex::RenderTarget host;
  ASSERT_TRUE(host.allocate(16, 16, GL_RGBA8));
  glBindFramebuffer(GL_FRAMEBUFFER, host.framebufferName());
  glViewport(3, 2, 5, 7);
  glClearColor(0.1f, 0.2f, 0.3f, 0.4f);

  pair.clear();

  // These reads come before the state checks, so `readTarget` too must leave the draw framebuffer,
  // viewport and clear colour as they were.
  EXPECT_TRUE(allTexelsAre(pair.newest(), {}));
  EXPECT_TRUE(allTexelsAre(pair.next(), {}));
  EXPECT_EQ(pair.warmFlag(), 0.0f);
  GLint value = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &value);
  EXPECT_EQ(value, static_cast<GLint>(host.framebufferName()));
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 3);
  EXPECT_EQ(viewport[1], 2);
  EXPECT_EQ(viewport[2], 5);
  EXPECT_EQ(viewport[3], 7);
  GLfloat clearColour[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
  EXPECT_FLOAT_EQ(clearColour[0], 0.1f);
  EXPECT_FLOAT_EQ(clearColour[3], 0.4f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // `host` is local to this test and `TearDown` does not know it, so it is unbound and released
  // here.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  host.release();
}

TEST_F(TemporalPairTest, ReleaseLeavesNothingAndASizeTheDriverRefusesLeavesNoPair) {
  ASSERT_TRUE(pair.ensure(4, 4, GL_RGBA8));
  pair.release();
  EXPECT_FALSE(pair.exists());
  EXPECT_FALSE(pair.matches(4, 4, GL_RGBA8));

  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // One texel past the limit is the smallest width the driver must refuse. GL reports that as an
  // error, which `ensure` must not leave pending for the next `glGetError`.
  EXPECT_FALSE(pair.ensure(maxSize + 1, 1, GL_RGBA8));
  EXPECT_FALSE(pair.exists());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "a refused size leaves no GL error behind";
}

}  // namespace
