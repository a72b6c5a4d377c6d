// Debris in whole frames: dormant until a frame wants it, then the main pass
// draws into the debris picture and the piece renderer writes the host
// framebuffer; the pieces outlive size changes and switching off, not a
// release of the GL resources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/driver/DriverFrameFixture.h"
#include "tests/pipeline/DebrisState.h"

namespace drivertest {
namespace {

using debristest::Piece;

constexpr float kByte = 1.0f / 255.0f;
constexpr float kFragment = 2.0f;  // the first material option
const Rgba kGrey{0.4f, 0.4f, 0.4f, 1.0f};

class DebrisFrameTest : public DriverFrameTest {
 protected:
  void SetUp() override {
    DriverFrameTest::SetUp();
    // A still, opaque picture: the body never moves, so nothing is born and
    // only the pieces a test places live.
    effect->setParam("Inertia", 0.0f);
    input = &makeInput(solidPicture(kWidth, kHeight, kGrey));
  }

  void switchDebris(float material, float amount) {
    effect->setParam("Material", material);
    effect->setParam("Debris", amount);
  }

  pipeline::DebrisSystem& debris() { return effect->debris(); }

  // Pieces high in the picture, slow and far from the floor and the sides.
  static std::vector<Piece> threeLivingPieces() {
    std::vector<Piece> pieces(3);
    for (int i = 0; i < 3; ++i) {
      pieces[i].s0 = {0.3f + 0.2f * i, 0.8f, 0.0f, 0.0f};
      pieces[i].s1 = {1.0f, 0.0f, 0.0f, 0.0f};
      pieces[i].s2 = {0.02f, 10.0f * i, 0.0f, 1.0f};
    }
    return pieces;
  }

  static std::vector<float> lives(const std::vector<Piece>& pieces) {
    std::vector<float> values;
    for (const Piece& piece : pieces) values.push_back(piece.s1.r);
    return values;
  }

  // Every output texel is the grey input (the main pass shows its input).
  void expectGreyEverywhere(const char* when) {
    const std::vector<float> out = readOutput();
    for (std::size_t i = 0; i < out.size(); i += 4) {
      ASSERT_NEAR(out[i], kGrey.r, kByte) << when << ", texel " << i / 4;
      ASSERT_NEAR(out[i + 3], kGrey.a, kByte) << when << ", texel " << i / 4;
    }
  }

  const hostkit::InputTexture* input = nullptr;
};

TEST_F(DebrisFrameTest, DormantWhileMaterialIsNoneOrTheAmountIsTooSmall) {
  struct Case {
    float material;
    float amount;
  };
  const int poolBefore = ffglex::sharedTargetPoolSize();
  for (const Case& c : {Case{0.0f, 1.0f}, Case{kFragment, 0.001f}, Case{kFragment, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << "material " << c.material << ", debris " << c.amount);
    switchDebris(c.material, c.amount);
    for (int frame = 0; frame < 2; ++frame) ASSERT_EQ(renderFrame(*input), FF_SUCCESS);
    EXPECT_FALSE(debris().simulationProgram().isReady() || debris().loopRenderProgram().isReady() ||
                 debris().atlasBuildingProgram().isReady());
    EXPECT_FALSE(debris().holdsPicture());
    EXPECT_FALSE(debris().newestStage(0).exists());
    EXPECT_FALSE(debris().newestAtlas().exists());
    EXPECT_EQ(debris().framesRun(), 0);
    EXPECT_EQ(ffglex::sharedTargetPoolSize(), poolBefore);
    expectGreyEverywhere("dormant");
  }
}

TEST_F(DebrisFrameTest, TheFirstActiveFrameMakesThreeProgramsAndTenTargetsWithEveryPieceDead) {
  switchDebris(kFragment, 1.0f);
  ASSERT_EQ(renderFrame(*input), FF_SUCCESS);
  EXPECT_TRUE(debris().ready());
  for (int set = 0; set < 2; ++set) {
    for (int stage = 0; stage < pipeline::kDebrisStages; ++stage) {
      const ffglex::RenderTarget& target = debris().stateTarget(set, stage);
      EXPECT_EQ(target.getWidth(), 96);
      EXPECT_EQ(target.getHeight(), 1);
      EXPECT_EQ(target.getInternalFormat(), static_cast<GLenum>(GL_RGBA32F));
    }
    EXPECT_EQ(debris().atlasTarget(set).getWidth(), 384);
    EXPECT_EQ(debris().atlasTarget(set).getHeight(), 256);
    EXPECT_EQ(debris().atlasTarget(set).getInternalFormat(), static_cast<GLenum>(GL_RGBA8));
  }
  // The picture has the scaled size, never below 16 on a side; the renderer
  // stretches it over the host viewport.
  EXPECT_EQ(debris().fxPicture().getWidth(), kWidth);
  EXPECT_EQ(debris().fxPicture().getHeight(), 16);
  EXPECT_EQ(debris().framesRun(), 1);
  for (float life : lives(debristest::readPieces(debris()))) ASSERT_EQ(life, 0.0f);
  // With every piece dead the renderer shows the effect's picture.
  expectGreyEverywhere("first active frame");
}

// FX_REFERENCE_PATH, read when an instance is built, keeps the loop
// renderer: the per-piece renderer's accumulators are then never made.
TEST_F(DebrisFrameTest, TheReferencePathDrawsThePiecesWithTheLoop) {
  for (const bool reference : {false, true}) {
    effect->ReleaseGL();
    if (reference) setenv("FX_REFERENCE_PATH", "1", 1);
    effect = std::make_unique<DriverTestEffect>(services());
    const FFResult made = effect->SetUpGL(HostViewport{0, 0, kWidth, kHeight});
    unsetenv("FX_REFERENCE_PATH");
    ASSERT_EQ(made, FF_SUCCESS);
    effect->setParam("Inertia", 0.0f);
    switchDebris(kFragment, 1.0f);
    ASSERT_EQ(renderFrame(*input), FF_SUCCESS);
    EXPECT_EQ(debris().drawsWithLoop(), reference);
    EXPECT_EQ(debris().pieceRenderer().accumulator(0).getWidth(), reference ? 0 : kWidth) << "reference " << reference;
    expectGreyEverywhere(reference ? "reference path" : "fast path");
  }
}

TEST_F(DebrisFrameTest, AtHalfScaleTheMainPassDrawsIntoTheDebrisPictureAndNoBlitRuns) {
  effect->setParam("Render_Scale", 3.0f);  // 50%
  switchDebris(kFragment, 1.0f);
  output.clear(0.0f, 1.0f, 0.0f, 0.0f);  // anything the renderer misses stays green
  for (int frame = 0; frame < 2; ++frame) ASSERT_EQ(renderFrame(*input), FF_SUCCESS);
  // 32 x 8 at one half is 16 x 4, raised to the 16 x 16 minimum.
  EXPECT_EQ(debris().fxPicture().getWidth(), 16);
  EXPECT_EQ(debris().fxPicture().getHeight(), 16);
  EXPECT_FALSE(effect->fields().blitPass.holdsTarget());
  EXPECT_FALSE(effect->fields().blitPass.blitProgram().isReady());
  expectGreyEverywhere("half scale");
}

TEST_F(DebrisFrameTest, LivingPiecesSurviveASizeChangeAndDieWithTheGLResources) {
  switchDebris(kFragment, 1.0f);
  ASSERT_EQ(renderFrame(*input), FF_SUCCESS);
  debristest::writePieces(debris(), threeLivingPieces());

  hostkit::OutputTarget wider;
  ASSERT_TRUE(wider.create(kWidth + 16, kHeight, GL_RGBA32F));
  ASSERT_EQ(renderFrameInto(wider, *input), FF_SUCCESS);
  wider.release();
  EXPECT_EQ(debris().fxPicture().getWidth(), kWidth + 16);
  const std::vector<float> afterResize = lives(debristest::readPieces(debris()));
  for (int i = 0; i < 3; ++i) EXPECT_GT(afterResize[i], 0.9f) << "piece " << i;

  effect->ReleaseGL();
  EXPECT_FALSE(debris().ready());
  EXPECT_FALSE(debris().holdsPicture());
  ASSERT_EQ(effect->SetUpGL(HostViewport{0, 0, kWidth, kHeight}), FF_SUCCESS);
  ASSERT_EQ(renderFrame(*input), FF_SUCCESS);
  for (float life : lives(debristest::readPieces(debris()))) ASSERT_EQ(life, 0.0f);
}

TEST_F(DebrisFrameTest, SwitchedOffThePiecesWaitAndSwitchedOnTheyGoOn) {
  switchDebris(kFragment, 1.0f);
  ASSERT_EQ(renderFrame(*input), FF_SUCCESS);
  debristest::writePieces(debris(), threeLivingPieces());
  const std::vector<float> placed = lives(debristest::readPieces(debris()));
  const int counter = debris().framesRun();

  for (const float material : {0.0f, kFragment}) {
    const float amount = material == 0.0f ? 1.0f : 0.0f;  // "None", then "Debris" 0
    switchDebris(material, amount);
    for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(renderFrame(*input), FF_SUCCESS);
    EXPECT_EQ(lives(debristest::readPieces(debris())), placed) << "untouched while off";
    EXPECT_EQ(debris().framesRun(), counter);
    expectGreyEverywhere("debris off");
  }

  switchDebris(kFragment, 1.0f);
  ASSERT_EQ(renderFrame(*input), FF_SUCCESS);
  EXPECT_EQ(debris().framesRun(), counter + 1);
  const std::vector<float> goingOn = lives(debristest::readPieces(debris()));
  for (int i = 0; i < 3; ++i) {
    EXPECT_GT(goingOn[i], 0.9f) << "piece " << i;
    EXPECT_LE(goingOn[i], placed[i]) << "piece " << i;
  }
}

TEST_F(DebrisFrameTest, AFailedBuildLeavesDebrisOffWithoutRetryUntilTheGLResourcesGo) {
  pipeline::DebrisProgramSources broken;
  broken.simulation = "#version 410 core\nthis is no shader\n";
  debris().setProgramSources(broken);
  switchDebris(kFragment, 1.0f);
  ASSERT_EQ(renderFrame(*input), FF_SUCCESS);
  EXPECT_TRUE(debris().buildHasFailed());
  EXPECT_FALSE(debris().ready());
  EXPECT_FALSE(debris().holdsPicture());
  expectGreyEverywhere("after the failed build");

  // Mended or not, the text is not tried again while the failure stands.
  debris().setProgramSources({});
  ASSERT_EQ(renderFrame(*input), FF_SUCCESS);
  EXPECT_FALSE(debris().ready());
  EXPECT_EQ(debris().framesRun(), 0);

  effect->ReleaseGL();
  EXPECT_FALSE(debris().buildHasFailed());
  ASSERT_EQ(effect->SetUpGL(HostViewport{0, 0, kWidth, kHeight}), FF_SUCCESS);
  ASSERT_EQ(renderFrame(*input), FF_SUCCESS);
  EXPECT_TRUE(debris().ready());
  EXPECT_EQ(debris().framesRun(), 1);
}

}  // namespace
}  // namespace drivertest
