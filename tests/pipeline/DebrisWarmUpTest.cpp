// Whole debris frames on real GL keep their pictures when the programs are
// warmed up between frames and when they go and are built again: the draws
// set neither sampler units nor look up uniforms by name, so both must hold
// from each build on.
#include <string>
#include <vector>

#include "pipeline/ProgramWarmUp.h"
#include "tests/pipeline/DebrisFixture.h"
#include "tests/pipeline/FieldSequence.h"

// Named, so the helpers cannot meet another test file's in one batch.
namespace debriswarmuptest {

using debristest::Piece;
using testsupport::Picture;
using testsupport::Texel;

constexpr int kFrames = 5;
constexpr int kSparks = 7;

bool samePiece(const Piece& a, const Piece& b) {
  const Texel* left[] = {&a.s0, &a.s1, &a.s2, &a.s3};
  const Texel* right[] = {&b.s0, &b.s1, &b.s2, &b.s3};
  for (int stage = 0; stage < pipeline::kDebrisStages; ++stage) {
    if (left[stage]->r != right[stage]->r || left[stage]->g != right[stage]->g || left[stage]->b != right[stage]->b ||
        left[stage]->a != right[stage]->a)
      return false;
  }
  return true;
}

// What a run of frames left after each frame.
struct FrameRecord {
  std::vector<Picture> outputs;
  std::vector<std::vector<Piece>> states;
  std::vector<Picture> atlases;
};

class DebrisWarmUpTest : public debristest::DebrisFixture {
 protected:
  void SetUp() override {
    DebrisFixture::SetUp();
    if (HasFatalFailure()) return;
    // Every point may shed (soft edge everywhere, a fast body), so pieces are
    // born from the first frame.
    in.maskField = upload(Picture(4, 4, {1.0f, 0.5f, 0.5f, 0.0f}));
    in.motionField = in.maskField;
    in.physField = upload(Picture(4, 4, {0.5f, 0.0f, 0.0f, 0.0f}));
    in.amount = 1.0f;
    in.row = kSparks;
    // Colour that varies over the picture, so tiles and pieces differ.
    for (int y = 0; y < kPictureHeight; ++y)
      for (int x = 0; x < kPictureWidth; ++x)
        picture.set(x, y, {static_cast<float>(x) / kPictureWidth, static_cast<float>(y) / kPictureHeight, 0.5f, 1.0f});
  }

  // kFrames debris frames from dead pieces, a clear atlas, frame 0 and time
  // 0, each drawn over the same effect's picture; `warmUp` draws the warm-up
  // before each frame.
  FrameRecord run(bool loop, pipeline::ProgramWarmUp* warmUp) {
    debris.useLoopRenderer(loop);
    writePieces({});
    fieldsequence::clearTarget(debris.newestAtlas());
    debris.setFramesRunForTest(0);
    debris.setTimeForTest(0.0f);
    const ffglex::RenderTarget& out = makeTarget(2 * kPictureWidth, 2 * kPictureHeight);
    FrameRecord result;
    for (int frame = 0; frame < kFrames; ++frame) {
      if (warmUp) debris.warmUp(*warmUp, quad);
      setEffectPicture(picture);
      fieldsequence::clearTarget(out);
      {
        ffglex::ScopedFramebufferBinding binding(out.framebufferName(), true);
        debris.draw(quad, in, {0, 0, out.getWidth(), out.getHeight()});
      }
      result.outputs.push_back(read(out));
      result.states.push_back(readPieces());
      result.atlases.push_back(read(debris.newestAtlas()));
    }
    return result;
  }

  static void expectSame(const FrameRecord& warmed, const FrameRecord& reference) {
    for (int frame = 0; frame < kFrames; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      EXPECT_EQ(warmed.outputs[frame].texels(), reference.outputs[frame].texels());
      EXPECT_EQ(warmed.atlases[frame].texels(), reference.atlases[frame].texels());
      for (int i = 0; i < pipeline::kDebrisPieces; ++i)
        ASSERT_TRUE(samePiece(warmed.states[frame][i], reference.states[frame][i])) << "piece " << i;
    }
  }

  pipeline::DebrisSystem::Inputs in;
  Picture picture{kPictureWidth, kPictureHeight};
};

TEST_F(DebrisWarmUpTest, WarmUpsBetweenFramesAndABuildAfterReleaseChangeNoPicture) {
  pipeline::ProgramWarmUp warm;
  for (const bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "loop renderer" : "per-piece renderer");
    const FrameRecord reference = run(loop, nullptr);
    int born = 0;
    for (const Piece& piece : reference.states.back()) born += piece.s1.r > 0.0f ? 1 : 0;
    ASSERT_GT(born, 10) << "the frames must show pieces";

    // Every program and target goes; the next frames build them again.
    debris.release();
    ASSERT_TRUE(debris.ensure(kPictureWidth, kPictureHeight));
    expectSame(run(loop, &warm), reference);
  }
  warm.release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace debriswarmuptest
