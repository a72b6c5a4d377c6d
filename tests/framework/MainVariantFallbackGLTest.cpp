// A main program variant that does not build: the instance is still created,
// its frames draw with the general program (as the reference instance does),
// no GL error is left, and the failure is logged once, not every frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hostkit/InputTexture.h"
#include "hostkit/OutputTarget.h"
#include "tests/framework/FrameworkTestEffect.h"
#include "tests/support/GLTest.h"

namespace {

using fxtest::TestEffect;
using fxtest::TestEffectConfig;

constexpr int kWidth = 48;
constexpr int kHeight = 12;
constexpr int kFrames = 4;

struct FallbackCase {
  const char* label;
  const char* breaksWhen;  // a preprocessor condition on the variant's switches
  std::vector<std::pair<const char*, float>> parameters;
};

std::ostream& operator<<(std::ostream& out, const FallbackCase& c) { return out << c.label; }

const FallbackCase kFallbackCases[] = {
    // The test effect has no Volume_3D, so its first frames leave the volume out.
    {"TheFirstFramesVariant", "!FX_VOLUME_3D", {}},
    {"AVariantChosenByAFrame", "FX_STUDIO_3D && FX_INERTIA_PATH == 2", {{"Studio_3D", 0.5f}}},
};

// The plain effect with a line that does not compile in the variants `breaksWhen` names.
std::string codeBreakingWhen(const char* condition) {
  return std::string("#if ") + condition + "\nthis line is no GLSL\n#endif\n" + fxtest::kPlainEffectCode;
}

class MainVariantFallback : public testsupport::GLTest, public ::testing::WithParamInterface<FallbackCase> {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < kWidth * kHeight; ++i) {
      const auto shade = static_cast<std::uint8_t>(i % kWidth < kWidth / 2 ? 220 : 40);
      pixels.insert(pixels.end(), {shade, static_cast<std::uint8_t>(i % 7 * 30), 90, 255});
    }
    ASSERT_TRUE(input.createRGBA8({kWidth, kHeight, kWidth, kHeight}, pixels));
    ASSERT_TRUE(output.create(kWidth, kHeight, GL_RGBA32F));
  }
  void TearDown() override {
    input.release();
    output.release();
    unsetenv("FX_REFERENCE_PATH");
    GLTest::TearDown();
  }

  // The frames of one instance; `log` gets what it printed.
  std::vector<std::vector<float>> render(bool reference, std::string& log) {
    if (reference)
      setenv("FX_REFERENCE_PATH", "1", 1);
    else
      unsetenv("FX_REFERENCE_PATH");
    TestEffectConfig config;
    config.code = codeBreakingWhen(GetParam().breaksWhen);
    TestEffect effect(config);
    std::vector<std::vector<float>> pictures;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(effect.SetUpGL(HostViewport{0, 0, kWidth, kHeight}), FF_SUCCESS);
    // Set after the instance is made, so the frames choose the variant.
    for (const auto& [name, value] : GetParam().parameters) effect.FindParam(name)->SetValue(value);
    HostTexture texture = input.record();
    HostTexture* pointers[1] = {&texture};
    for (int frame = 0; frame < kFrames; ++frame) {
      effect.SetHostTime(1.0 + frame / 60.0);
      output.bindAsHostOutput();
      EXPECT_EQ(effect.ProcessFrame(FrameInput{1, pointers}), FF_SUCCESS) << "frame " << frame;
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
      pictures.push_back(output.readFloat());
    }
    effect.ReleaseGL();
    log = ::testing::internal::GetCapturedStdout();
    return pictures;
  }

  hostkit::InputTexture input;
  hostkit::OutputTarget output;
};

int occurrences(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST_P(MainVariantFallback, FramesDrawWithTheGeneralProgramAndTheFailureIsLoggedOnce) {
  std::string referenceLog;
  const std::vector<std::vector<float>> expected = render(true, referenceLog);
  EXPECT_EQ(occurrences(referenceLog, "did not build"), 0) << referenceLog;

  std::string log;
  const std::vector<std::vector<float>> drawn = render(false, log);
  EXPECT_EQ(occurrences(log, "did not build; the general program draws instead"), 1) << log;
  ASSERT_EQ(drawn.size(), expected.size());
  for (std::size_t frame = 0; frame < drawn.size(); ++frame) EXPECT_EQ(drawn[frame], expected[frame]) << frame;
}

INSTANTIATE_TEST_SUITE_P(Variants, MainVariantFallback, ::testing::ValuesIn(kFallbackCases),
                         [](const ::testing::TestParamInfo<FallbackCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
