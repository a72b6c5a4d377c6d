// GlowFigures set up on real GL in the test process: the main program from
// its assembled text and exactly the analysis programs it needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/IMAG_GlowFigures.h"
#include "gl/ShaderProgram.h"
#include "hostkit/InputTexture.h"
#include "hostkit/OutputTarget.h"
#include "pipeline/DebrisMaterials.h"
#include "tests/support/GLTest.h"

namespace {

class GlowProgramsProbe : public IMAG_GlowFigures {
 public:
  // Every program the field pipeline can hold, in InitEffect's order, then the late ones.
  std::vector<std::string> builtPrograms() const {
    const pipeline::FieldPipeline& fields = Fields();
    const std::pair<const char*, const ffglex::ShaderProgram*> programs[] = {
        {"mask", &fields.maskPass.maskProgram},
        {"blur", &fields.maskPass.blurProgram},
        {"motion", &fields.motionPass.program},
        {"physics", &fields.physicsPass.program},
        {"stab", &fields.stabPass.program},
        {"maskSmooth", &fields.maskPass.smoothProgram},
        {"inertia", &fields.inertiaPass.program},
        {"history", &fields.revealPass.program},
        {"blit", &fields.blitPass.program},
        {"physicsGradients", &fields.physicsPass.gradientProgram},
        {"physicsOneDraw", &fields.physicsPass.oneDrawProgram},
    };
    std::vector<std::string> built;
    for (const auto& [name, program] : programs) {
      if (program->isReady()) built.push_back(name);
    }
    return built;
  }
  bool mainReady() const { return mainProgram.isReady(); }
  void set(const char* name, float value) { FindParam(name)->SetValue(value); }
  const pipeline::DebrisSystem& debris() const { return Fields().debris; }
};

using GlowProgramsGL = testsupport::GLTest;

TEST_F(GlowProgramsGL, SetUpBuildsTheMainProgramAndTheAnalysisProgramsInOrder) {
  const int registryBefore = ffglex::programRegistrySize();
  GlowProgramsProbe effect;
  ASSERT_EQ(effect.SetUpGL(HostViewport{0, 0, 16, 16}), FF_SUCCESS);
  EXPECT_TRUE(effect.mainReady());
  EXPECT_EQ(effect.builtPrograms(), (std::vector<std::string>{"mask", "blur", "motion", "physics", "stab", "maskSmooth",
                                                              "inertia", "physicsGradients", "physicsOneDraw"}));
  EXPECT_EQ(ffglex::programRegistrySize(), registryBefore + 10);

  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(effect.ReleaseGL(), FF_SUCCESS);
    EXPECT_FALSE(effect.mainReady());
    EXPECT_TRUE(effect.builtPrograms().empty());
    EXPECT_EQ(ffglex::programRegistrySize(), registryBefore);
  }
}

// "Auto" debris is GlowFigures' own material: glowing "Light" pieces.
TEST_F(GlowProgramsGL, AutoDebrisDrawsWithTheLightMaterial) {
  constexpr int kWidth = 32;
  constexpr int kHeight = 8;
  GlowProgramsProbe effect;
  ASSERT_EQ(effect.SetUpGL(HostViewport{0, 0, kWidth, kHeight}), FF_SUCCESS);
  effect.set("Material", 1.0f);  // Auto
  effect.set("Debris", 1.0f);
  hostkit::InputTexture input;
  ASSERT_TRUE(input.createRGBA8({kWidth, kHeight, kWidth, kHeight},
                                std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight * 4, 255)));
  hostkit::OutputTarget output;
  ASSERT_TRUE(output.create(kWidth, kHeight));
  HostTexture texture = input.record();
  HostTexture* pointers[1] = {&texture};
  effect.SetHostTime(1.0);
  output.bindAsHostOutput();
  ASSERT_EQ(effect.ProcessFrame(FrameInput{1, pointers}), FF_SUCCESS);

  ASSERT_TRUE(effect.debris().ready());
  // The pieces were drawn by the program of the light shape alone, holding
  // the Light row's values.
  const pipeline::DebrisMaterial& light = pipeline::debrisMaterials[6];
  const pipeline::DebrisPieceRenderer& pieces = effect.debris().pieceRenderer;
  const int lightShape = pipeline::debrisShapeVariant(light.mShape);
  for (int shape = 0; shape < pipeline::DebrisPieceRenderer::kShapeVariants; ++shape)
    EXPECT_EQ(pieces.pieceProgram(shape).isReady(), shape == lightShape) << "shape " << shape;
  const GLuint renderer = pieces.pieceProgram(lightShape).programId();
  int valuesRead = 0;
  for (const pipeline::DebrisMaterialField& field : pipeline::debrisMaterialFloats) {
    const GLint location = glGetUniformLocation(renderer, field.name);
    if (location < 0) continue;
    GLfloat value = -1.0f;
    glGetUniformfv(renderer, location, &value);
    EXPECT_EQ(value, light.*field.value) << field.name;
    ++valuesRead;
  }
  EXPECT_GT(valuesRead, 0);

  output.release();
  input.release();
  EXPECT_EQ(effect.ReleaseGL(), FF_SUCCESS);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace
