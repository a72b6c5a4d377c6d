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
#include "tests/instance/support/GLObjectCensus.h"
#include "tests/support/GLTest.h"

namespace {

class GlowProgramsProbe : public IMAG_GlowFigures {
 public:
  // Every program the field pipeline can hold, in InitEffect's order, then the late ones.
  std::vector<std::string> builtPrograms() const {
    const pipeline::FieldPipeline& fields = Fields();
    const std::pair<const char*, const ffglex::ShaderProgram*> programs[] = {
        {"mask", &fields.maskPass.extractionProgram()},
        {"blur", &fields.maskPass.blurringProgram()},
        {"maskSmooth", &fields.maskPass.smoothingProgram()},
        {"motion", &fields.motionPass.fieldProgram()},
        {"physics", &fields.physicsPass.twoStageProgram()},
        {"stab", &fields.stabPass.resamplingProgram()},
        {"inertia", &fields.inertiaPass.lowPassProgram()},
        {"history", &fields.revealPass.historyProgram()},
        {"blit", &fields.blitPass.blitProgram()},
        {"physicsGradients", &fields.physicsPass.gradientsProgram()},
        {"physicsOneDraw", &fields.physicsPass.oneDrawFormProgram()},
        {"stabTexelForTexel", &fields.stabPass.texelForTexelProgram()},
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
  const pipeline::StabilisationPass& stabilisation() const { return Fields().stabPass; }
};

using GlowProgramsGL = testsupport::GLTest;

TEST_F(GlowProgramsGL, SetUpBuildsTheMainProgramAndTheAnalysisProgramsInOrder) {
  const int registryBefore = ffglex::programRegistrySize();
  GlowProgramsProbe effect;
  ASSERT_EQ(effect.SetUpGL(HostViewport{0, 0, 16, 16}), FF_SUCCESS);
  EXPECT_TRUE(effect.mainReady());
  EXPECT_EQ(effect.builtPrograms(),
            (std::vector<std::string>{"mask", "blur", "maskSmooth", "motion", "physics", "stab", "inertia",
                                      "physicsGradients", "physicsOneDraw", "stabTexelForTexel"}));
  EXPECT_EQ(ffglex::programRegistrySize(), registryBefore + 11);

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
  const pipeline::DebrisPieceRenderer& pieces = effect.debris().pieceRenderer();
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

// Over four field widths of input, at the defaults, the stabilisation keeps
// only the texels the mask reads (its compact layout, no full-size targets);
// debris, whose motion field takes the same taps, keeps it too, and steady
// frames of it make no GL object. A frame whose
// effect reads the whole picture (Mix, motion reveal, Studio_3D) takes the
// full layout; a narrower input keeps it too, as the compact layout would not
// be smaller.
TEST_F(GlowProgramsGL, StabilisationTakesTheCompactLayoutOnlyWhenTheFieldsAloneReadIt) {
  struct Step {
    int width;
    std::vector<std::pair<const char*, float>> settings;
    bool compact;
  };
  const Step steps[] = {
      {2880, {}, true},
      {2880, {{"Mix", 0.5f}}, false},
      {2880, {{"Mix", 1.0f}}, true},
      {2880, {{"Motion_Mode", 1.0f}}, false},
      {2880, {{"Motion_Mode", 0.0f}, {"Material", 1.0f}, {"Debris", 1.0f}}, true},
      {2880, {{"Debris", 0.0f}, {"Studio_3D", 0.5f}}, false},
      {2880, {{"Studio_3D", 0.0f}}, true},
      {960, {}, false},
  };
  constexpr int kHeight = 120;
  for (const int width : {2880, 960}) {
    SCOPED_TRACE("width " + std::to_string(width));
    GlowProgramsProbe effect;
    ASSERT_EQ(effect.SetUpGL(HostViewport{0, 0, static_cast<std::uint32_t>(width), kHeight}), FF_SUCCESS);
    // Built and warmed at instance creation when the viewport is wide enough for it.
    EXPECT_EQ(effect.stabilisation().compactLayoutProgram().isReady(), width == 2880);
    hostkit::InputTexture input;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * kHeight * 4, 0);
    // The lower half: a figure.
    for (std::size_t i = 0; i < texels.size() / 2; ++i) texels[i] = 200;
    ASSERT_TRUE(input.createRGBA8(
        {static_cast<std::uint32_t>(width), kHeight, static_cast<std::uint32_t>(width), kHeight}, texels));
    hostkit::OutputTarget output;
    ASSERT_TRUE(output.create(width, kHeight));
    HostTexture texture = input.record();
    HostTexture* pointers[1] = {&texture};
    int frame = 0;
    for (const Step& step : steps) {
      if (step.width != width) continue;
      SCOPED_TRACE("step " + std::to_string(frame));
      for (const auto& [name, value] : step.settings) effect.set(name, value);
      effect.SetHostTime(frame++ / 60.0);
      output.bindAsHostOutput();
      ASSERT_EQ(effect.ProcessFrame(FrameInput{1, pointers}), FF_SUCCESS);
      EXPECT_EQ(effect.stabilisation().lastDrewCompact(), step.compact);
      if (frame == 1) {
        EXPECT_EQ(effect.stabilisation().fullLayout().exists(), !step.compact);
      }
    }
    // Steady compact frames, debris drawing, make no GL object.
    if (width == 2880) {
      effect.set("Material", 1.0f);
      effect.set("Debris", 1.0f);
      instancetest::GLObjectCensus before;
      for (int steady = 0; steady < 6; ++steady) {
        if (steady == 3) before = instancetest::GLObjectCensus::take();
        effect.SetHostTime(frame++ / 60.0);
        output.bindAsHostOutput();
        ASSERT_EQ(effect.ProcessFrame(FrameInput{1, pointers}), FF_SUCCESS);
        EXPECT_TRUE(effect.stabilisation().lastDrewCompact());
      }
      EXPECT_EQ(instancetest::GLObjectCensus::take().addedSince(before), "");
    }
    output.release();
    input.release();
    EXPECT_EQ(effect.ReleaseGL(), FF_SUCCESS);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

}  // namespace
