// ffglqs::Plugin's frame on real GL: what the fragment code sees of the
// parameters, and what the frame leaves behind.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/QuickstartEffect.h"
#include "hostkit/OutputTarget.h"
#include "tests/support/GLTest.h"

namespace {

using namespace ffglqs;

// Texel 0: (Bang, Level, frame, 1); texel 1: the RGB group; texel 2: the hue group.
constexpr const char* kParamProbeFS = R"(
void main() {
  if (gl_FragCoord.x < 1.0)
    fragColor = vec4(Bang ? 1.0 : 0.0, Level, float(frame), 1.0);
  else if (gl_FragCoord.x < 2.0)
    fragColor = vec4(glow, 1.0);
  else
    fragColor = tint;
}
)";

class ParamProbe : public Effect {
 public:
  ParamProbe() {
    RegisterParam(MakeTriggerParam("Bang"));
    RegisterRangeParam(MakeRangeParam("Level", 3.0f, {0.0f, 10.0f}));
    RegisterRGBColour("glow");
    RegisterHueColour("tint");
    RegisterFFTParam(MakeFFTParam("Spectrum", 3));
    SetFragmentBody(kParamProbeFS);
  }
  // Draws the main program over the bound output; answers what the test says.
  FFResult RenderFrame(const FrameInput& frameInput) override {
    const FFResult drawn = Plugin::RenderFrame(frameInput);
    return renderAnswer == FF_SUCCESS ? drawn : renderAnswer;
  }
  const std::vector<float>& spectrum() const { return fftParams.at(0).first->Bins(); }
  float spectrumLevel() const { return fftParams.at(0).second.Level(); }

  FFResult renderAnswer = FF_SUCCESS;
};

constexpr std::uint32_t kBang = 0;
constexpr std::uint32_t kLevel = 1;
constexpr std::uint32_t kGlowGreen = 3;
constexpr std::uint32_t kTintAlpha = 8;
constexpr std::uint32_t kSpectrum = 9;

class QuickstartFrameTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    ASSERT_TRUE(output.create(3, 1, GL_RGBA32F));
    ASSERT_EQ(probe.SetUpGL(HostViewport{0, 0, 3, 1}), FF_SUCCESS);
  }
  void TearDown() override {
    probe.ReleaseGL();
    output.release();
  }
  FFResult frame() {
    output.bindAsHostOutput();
    FrameInput none{0, nullptr};
    return probe.ProcessFrame(none);
  }
  GLint currentProgram() const {
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
  }

  ParamProbe probe;
  hostkit::OutputTarget output;
};

TEST_F(QuickstartFrameTest, TriggerReadsOneForExactlyOneFrame) {
  ASSERT_EQ(probe.SetParamFloat(kBang, 1.0f), FF_SUCCESS);
  ASSERT_EQ(frame(), FF_SUCCESS);
  EXPECT_EQ(output.readFloat()[0], 1.0f);
  EXPECT_EQ(probe.GetParamFloat(kBang), 0.0f);
  ASSERT_EQ(frame(), FF_SUCCESS);
  EXPECT_EQ(output.readFloat()[0], 0.0f);
}

TEST_F(QuickstartFrameTest, ParametersAndGroupsReachTheShader) {
  probe.SetParamFloat(kLevel, 7.5f);  // in its own units, unclamped
  probe.SetParamFloat(kGlowGreen, 0.25f);
  probe.SetParamFloat(kTintAlpha, 0.75f);
  ASSERT_EQ(frame(), FF_SUCCESS);
  const std::vector<float> texels = output.readFloat();
  EXPECT_EQ(texels[1], 7.5f);
  EXPECT_EQ(texels[2], 1.0f);  // first frame
  const std::vector<float> glow(texels.begin() + 4, texels.begin() + 8);
  EXPECT_EQ(glow, (std::vector<float>{0.5f, 0.25f, 0.5f, 1.0f}));
  const std::vector<float> tint(texels.begin() + 8, texels.begin() + 12);
  EXPECT_EQ(tint, (std::vector<float>{0.0f, 0.0f, 1.0f, 0.75f}));
}

// Level has the range 0..10 and the default 3. The host reads back what it
// sent; the shader sees the value held inside the range.
TEST_F(QuickstartFrameTest, ARangedUniformStaysInsideItsRange) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    float sent;
    float drawn;
  } cases[] = {
      {7.5f, 7.5f}, {10.0f, 10.0f}, {42.0f, 10.0f}, {-5.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 3.0f},
      {kInf, 3.0f}, {-kInf, 3.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    ASSERT_EQ(probe.SetParamFloat(kLevel, c.sent), FF_SUCCESS);
    ASSERT_EQ(frame(), FF_SUCCESS);
    EXPECT_EQ(output.readFloat()[1], c.drawn);
    const float readBack = probe.GetParamFloat(kLevel);
    EXPECT_TRUE(readBack == c.sent || (std::isnan(readBack) && std::isnan(c.sent))) << readBack;
  }
}

TEST_F(QuickstartFrameTest, AFailedRenderStillAdvancesResetsAndUnbinds) {
  probe.renderAnswer = FF_FAIL;
  probe.SetParamFloat(kBang, 1.0f);
  EXPECT_EQ(frame(), FF_FAIL);
  EXPECT_EQ(probe.GetParamFloat(kBang), 0.0f);
  EXPECT_EQ(probe.Clock().frame(), 1);
  EXPECT_EQ(currentProgram(), 0);
  probe.renderAnswer = FF_SUCCESS;
  EXPECT_EQ(frame(), FF_SUCCESS);
  EXPECT_EQ(currentProgram(), 0);
}

TEST_F(QuickstartFrameTest, SpectrumComesFromTheRegistryEachFrame) {
  probe.SetParamElementValue(kSpectrum, 0, 0.3f);
  probe.SetParamElementValue(kSpectrum, 2, 0.9f);
  ASSERT_EQ(frame(), FF_SUCCESS);
  EXPECT_EQ(probe.spectrum(), (std::vector<float>{0.3f, 0.0f, 0.9f}));
  EXPECT_NEAR(probe.spectrumLevel(), 0.4f, 1e-6f);
}

class BrokenBody : public Effect {
 public:
  BrokenBody() { SetFragmentBody("void main() { fragColor = undeclared; }\n"); }
  bool programReady() const { return mainProgram.isReady(); }
};

class QuickstartSetUpTest : public testsupport::GLTest {};

TEST_F(QuickstartSetUpTest, ABodyThatDoesNotCompileLeavesNothingBuilt) {
  BrokenBody broken;
  testing::internal::CaptureStdout();
  EXPECT_EQ(broken.SetUpGL(HostViewport{0, 0, 4, 4}), FF_FAIL);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Fragment Shader error: "), std::string::npos) << log;
  EXPECT_FALSE(broken.programReady());
  EXPECT_EQ(broken.ReleaseGL(), FF_SUCCESS);  // a second release is harmless
}

// One option, drawn as its uniform into a single texel.
class OptionProbe : public Effect {
 public:
  OptionProbe() {
    RegisterOptionParam(MakeOptionParam("Mode", {{"A", 10.0f}, {"B", 20.0f}, {"C", 30.0f}}, 0));
    SetFragmentBody("void main() { fragColor = vec4(Mode, 0.0, 0.0, 1.0); }\n");
  }
  // Draws without an input picture.
  FFResult RenderFrame(const FrameInput& frameInput) override { return Plugin::RenderFrame(frameInput); }
};

// A host may send any float for an option. Whatever it sends, the text the
// host shows, the value it reads back and the value the shader draws with
// name one option: the one the value selected.
TEST_F(QuickstartSetUpTest, AnOptionValueNamesOneOptionEverywhere) {
  const struct {
    float sent;
    int option;
  } cases[] = {
      {1.7f, 1}, {0.49f, 0}, {2.9f, 2}, {-3.0f, 0}, {99.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  OptionProbe probe;
  hostkit::OutputTarget output;
  ASSERT_TRUE(output.create(1, 1, GL_RGBA32F));
  ASSERT_EQ(probe.SetUpGL(HostViewport{0, 0, 1, 1}), FF_SUCCESS);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    ASSERT_EQ(probe.SetParamFloat(0, c.sent), FF_SUCCESS);

    const auto* display = reinterpret_cast<const char*>(probe.FormatParamDisplay(0));
    EXPECT_EQ(std::string(display), std::to_string(c.option) + ".000000");

    // Read back, a value names the option its integer part selects.
    const float readBack = probe.GetParamFloat(0);
    EXPECT_GE(readBack, static_cast<float>(c.option));
    EXPECT_LT(readBack, static_cast<float>(c.option + 1));

    output.bindAsHostOutput();
    FrameInput none{0, nullptr};
    ASSERT_EQ(probe.ProcessFrame(none), FF_SUCCESS);
    EXPECT_EQ(output.readFloat()[0], static_cast<float>(c.option));
  }
  probe.ReleaseGL();
  output.release();
}

}  // namespace
