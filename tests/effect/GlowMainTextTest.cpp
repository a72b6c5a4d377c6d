// The main program's fragment source for GlowFigures, as the plug-in builds it.
#include <gtest/gtest.h>

#include <string>

#include "effects/IMAG_GlowFigures.h"

namespace {

TEST(GlowMainText, AllThreeFrameworkStepsFollowTheParameterUniforms) {
  const IMAG_GlowFigures effect;
  // Inertia (the code reads no physics field itself), the studio look and
  // motion reveal (the framework's motion block is registered).
  const std::string head = effect.GetFragmentPreamble() + effect.declareParameterUniforms() +
                           "#define FX_GENERIC_INERTIA 1\n"
                           "#define FX_MAKE_3D 1\n"
                           "#define FX_MOTION_REVEAL 1\n";
  EXPECT_EQ(effect.ComposeMainFragmentSource().rfind(head, 0), 0u);
}

TEST(GlowMainText, SetupSamplesAtTheFrameworksDisplacedCoordinate) {
  const IMAG_GlowFigures effect;
  const std::string text = effect.ComposeMainFragmentSource();
  const std::size_t setup = text.find("#define SETUP");
  ASSERT_NE(setup, std::string::npos);
  const std::size_t end = text.find("float L", setup);
  ASSERT_NE(end, std::string::npos);
  const std::string macro = text.substr(setup, end - setup);
  EXPECT_NE(macro.find("vec2 uv = fxUV / maxUV;"), std::string::npos) << macro;
  EXPECT_EQ(macro.find("i_uv"), std::string::npos) << macro;

  // The effect's main runs under the framework's main.
  EXPECT_NE(text.find("void fxMainVyx()"), std::string::npos);
  EXPECT_EQ(text.find("void main()"), text.rfind("void main()"));
}

}  // namespace
