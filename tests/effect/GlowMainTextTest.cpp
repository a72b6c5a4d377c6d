// The main program's text for GlowFigures, as the effect's constructor
// assembles it in the plug-in.
#include <gtest/gtest.h>

#include <string>

#include "effects/IMAG_GlowFigures.h"

namespace {

class GlowTextProbe : public IMAG_GlowFigures {
 public:
  const std::string& MainText() const { return fragmentBody; }
};

TEST(GlowMainText, AllThreeFrameworkStepsAreCompiledIn) {
  const GlowTextProbe effect;
  // Inertia (the code reads no physics field itself), the studio look and
  // motion reveal (the framework's motion block is registered).
  EXPECT_EQ(effect.MainText().rfind("#define FX_GENERIC_INERTIA 1\n"
                                    "#define FX_MAKE_3D 1\n"
                                    "#define FX_MOTION_REVEAL 1\n",
                                    0),
            0u);
}

TEST(GlowMainText, SetupSamplesAtTheFrameworksDisplacedCoordinate) {
  const GlowTextProbe effect;
  const std::string& text = effect.MainText();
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
