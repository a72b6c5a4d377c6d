// The main fragment source as text: preamble, one uniform per parameter, body.
#include <gtest/gtest.h>

#include <string>

#include "gl/EffectScaffold.h"
#include "host/ParamUniforms.h"
#include "host/QuickstartEffect.h"

namespace {

using namespace ffglqs;

// Re-exports the registration methods as public members, so that a test can add parameters from
// outside the class.
class TextEffect : public Effect {
 public:
  using Effect::RegisterHueColour;
  using Effect::RegisterParam;
  using Effect::RegisterRangeParam;
  using Effect::RegisterRGBColour;
};

TEST(ParamUniforms, OneDeclarationPerParameterInOrder) {
  const std::vector<std::shared_ptr<Param>> params = {
      MakeRangeParam("Cols", 6.0f, {1.0f, 10.0f}),
      MakeOptionParam("Mask_Source", {{"a", 0.0f}, {"b", 1.0f}}, 0),
      MakeBoolParam("Enabled"),
      MakeTriggerParam("Bang"),
      MakeFFTParam("Spectrum", 4),
      MakeParam("tint", FF_TYPE_HUE, 0.0f),
      MakeParam("tint_saturation", FF_TYPE_SATURATION, 0.0f),
      MakeParam("tint_brightness", FF_TYPE_BRIGHTNESS, 1.0f),
      MakeParam("tint_alpha", FF_TYPE_ALPHA, 1.0f),
      MakeParam("glow", FF_TYPE_RED, 0.5f),
      MakeParam("glow_green", FF_TYPE_GREEN, 0.5f),
      MakeParam("glow_blue", FF_TYPE_BLUE, 0.5f),
      MakeParam("lonely_green", FF_TYPE_GREEN, 0.5f),
  };
  // Thirteen parameters give seven lines. The FFT parameter gets none. Hue, saturation, brightness
  // and alpha in a row fold into one vec4, and red, green and blue into one vec3, each named after
  // its first member. The last green has no red before it, so it stays a float under its own name.
  EXPECT_EQ(declareParameterUniforms(params),
            "uniform float Cols;\n"
            "uniform float Mask_Source;\n"
            "uniform bool Enabled;\n"
            "uniform bool Bang;\n"
            "uniform vec4 tint;\n"
            "uniform vec3 glow;\n"
            "uniform float lonely_green;\n");
}

// Red and green without a blue do not make a vec3: each keeps its own name and is declared as a
// float.
TEST(ParamUniforms, AnIncompleteColourGroupIsPlainFloats) {
  const std::vector<std::shared_ptr<Param>> params = {
      MakeParam("red", FF_TYPE_RED, 0.5f),
      MakeParam("green", FF_TYPE_GREEN, 0.5f),
  };
  EXPECT_EQ(declareParameterUniforms(params), "uniform float red;\nuniform float green;\n");
}

// The text is composed from the parameters registered at the time of the call. With none, the body
// follows the preamble directly; after Mix is registered, its declaration stands between the two.
TEST(EffectScaffold, ComposedSourceIsPreambleDeclarationsBody) {
  TextEffect effect;
  const std::string preamble = std::string(ffglex::kPluginPreambleFS) + ffglex::kEffectInputFS;
  EXPECT_EQ(effect.composeFragmentSource("void main() {}\n"), preamble + "void main() {}\n");

  effect.RegisterRangeParam(MakeRangeParam("Mix", 1.0f, {0.0f, 1.0f}));
  EXPECT_EQ(effect.composeFragmentSource("BODY"), preamble + "uniform float Mix;\nBODY");
  EXPECT_EQ(effect.GetVertexText(), ffglex::kEffectVS);
  EXPECT_EQ(effect.GetMinInputs(), 1);
  EXPECT_EQ(effect.GetMaxInputs(), 1);
}

TEST(EffectScaffold, PreambleDeclaresTheStandardUniforms) {
  const std::string preamble = ffglex::kPluginPreambleFS;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. GLSL allows nothing but white space and comments before #version.
  EXPECT_EQ(preamble.rfind("#version 410 core\n", 0), 0u);
  for (const char* line :
       {"out vec4 fragColor;", "uniform vec2 resolution;", "uniform float time;", "uniform float deltaTime;",
        "uniform int frame;", "uniform float bpm;", "uniform float phase;"}) {
    EXPECT_NE(preamble.find(line), std::string::npos) << line;
  }
  const std::string input = ffglex::kEffectInputFS;
  EXPECT_NE(input.find("in vec2 i_uv;"), std::string::npos);
  EXPECT_NE(input.find("uniform sampler2D inputTexture;"), std::string::npos);
}

}  // namespace
