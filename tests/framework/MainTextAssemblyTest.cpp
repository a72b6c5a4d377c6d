// The main program's text: defines, declarations, safe math, library, the
// effect's code renamed and re-pointed at fxUV, then the framework main.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "framework/ShaderAssembly.h"
#include "framework/glsl/FrameworkShaders.h"

namespace {

using fxassembly::AssembleMainText;
using fxassembly::MainSwitches;
using fxassembly::RewriteSafeMath;

// A stand-in for the shared library: it uses i_uv and a math call, so the
// test can see that the library is rewritten but keeps its i_uv.
const std::string kLibrary =
    "\nvec4 libSample(vec2 p) { return texture(inputTexture, i_uv + p); }\n"
    "float libCurve(float x) { return pow(x, 2.0); }\n";
const std::string kLibraryRewritten =
    "\nvec4 libSample(vec2 p) { return texture(inputTexture, i_uv + p); }\n"
    "float libCurve(float x) { return fxPow(x, 2.0); }\n";

const std::string kEffect =
    "#define SETUP vec2 uv = i_uv / maxUV;\n"
    "float shade(vec2 p) { return sqrt(p.x); }\n"
    "void main()\n"
    "{\n"
    "    SETUP\n"
    "    vec2 my_i_uv_copy = i_uv;\n"
    "    fragColor = vec4(shade(uv + my_i_uv_copy));\n"
    "}\n";
const std::string kEffectInMain =
    "#define SETUP vec2 uv = fxUV / maxUV;\n"
    "float shade(vec2 p) { return fxSqrt(p.x); }\n"
    "void fxMainVyx()\n"
    "{\n"
    "    SETUP\n"
    "    vec2 my_fxUV_copy = fxUV;\n"
    "    fragColor = vec4(shade(uv + my_fxUV_copy));\n"
    "}\n";

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++count;
  return count;
}

TEST(MainText, AllSwitchesOffIsDefinesDeclarationsSafeMathLibraryEffectWrapper) {
  const std::string text = AssembleMainText(kEffect, MainSwitches{}, kLibrary);
  const std::string head =
      "#define FX_GENERIC_INERTIA 0\n"
      "#define FX_MAKE_3D 0\n"
      "#define FX_MOTION_REVEAL 0\n"
      "vec2 fxUV;\n"
      "vec2 fxUV0;\n"
      "uniform sampler2D revealField;\n"
      "uniform sampler2D inertiaField;\n"
      "uniform float fxInertiaPre;\n";
  const std::string expected =
      head + kSafeMathFS + kLibraryRewritten + kEffectInMain + RewriteSafeMath(kMainWrapFS);
  EXPECT_EQ(text, expected);
}

TEST(MainText, SafeMathDefinitionsKeepTheirBuiltInCalls) {
  const std::string text = AssembleMainText(kEffect, MainSwitches{}, kLibrary);
  EXPECT_NE(text.find("return pow(max(x, 1e-30), y);"), std::string::npos)
      << "a rewritten fxPow would call itself";
  EXPECT_EQ(CountOf(text, std::string(kSafeMathFS)), 1u);
}

struct SwitchCase {
  MainSwitches switches;
  const char* defines;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << "inertia " << c.switches.genericInertia << ", 3D " << c.switches.make3D << ", reveal "
      << c.switches.motionReveal;
}

class MainTextSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(MainTextSwitches, EachSwitchSetsItsOwnDefine) {
  const SwitchCase& c = GetParam();
  const std::string text = AssembleMainText(kEffect, c.switches, kLibrary);
  EXPECT_EQ(text.substr(0, std::string(c.defines).size()), c.defines);
  EXPECT_EQ(text.substr(std::string(c.defines).size(), std::string(kMainDeclsFS).size()), kMainDeclsFS);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainTextSwitches,
    ::testing::Values(
        SwitchCase{{true, true, true}, "#define FX_GENERIC_INERTIA 1\n#define FX_MAKE_3D 1\n#define FX_MOTION_REVEAL 1"},
        SwitchCase{{true, false, false}, "#define FX_GENERIC_INERTIA 1\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 0"},
        SwitchCase{{false, true, false}, "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 1\n#define FX_MOTION_REVEAL 0"},
        SwitchCase{{false, false, true}, "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 1"}));

TEST(MainText, OnlyTheFirstExactMainIsRenamed) {
  const std::string effect =
      "void  main() {}\n"   // differently spaced: not the 11 bytes
      "void main() { fragColor = vec4(1.0); }\n"
      "void main() {}\n";
  const std::string text = AssembleMainText(effect, MainSwitches{}, kLibrary);
  EXPECT_NE(text.find("void  main() {}\nvoid fxMainVyx() { fragColor = vec4(1.0); }\nvoid main() {}\n"),
            std::string::npos);
  EXPECT_EQ(CountOf(text, "fxMainVyx()"), 2u) << "the renamed main and the wrapper's call";
}

TEST(MainText, MainNamedInAnEarlierCommentTakesTheRename) {
  // The real main keeps its name: the program then has two mains and fails to
  // compile, which is how such an effect shows its mistake.
  const std::string effect = "// void main() comes last\nvoid main() { fragColor = vec4(1.0); }\n";
  const std::string text = AssembleMainText(effect, MainSwitches{}, kLibrary);
  EXPECT_NE(text.find("// void fxMainVyx() comes last\nvoid main() { fragColor = vec4(1.0); }\n"),
            std::string::npos);
}

TEST(MainText, EffectWithoutMainIsCopiedUnrenamed) {
  const std::string effect = "float helper(float x) { return x; }\n";
  const std::string text = AssembleMainText(effect, MainSwitches{}, kLibrary);
  EXPECT_NE(text.find(kLibraryRewritten + effect), std::string::npos);
}

TEST(MainText, IUvIsReplacedInTheEffectOnly) {
  const std::string effect = "void main() { fragColor = vec4(i_uvi_uv, i_uv.x, i_uv_x); }\n";
  const std::string text = AssembleMainText(effect, MainSwitches{}, kLibrary);
  EXPECT_NE(text.find("void fxMainVyx() { fragColor = vec4(fxUVfxUV, fxUV.x, fxUV_x); }\n"), std::string::npos);
  // The library and the framework main read the interpolated coordinate itself.
  EXPECT_NE(text.find(kLibraryRewritten), std::string::npos);
  const std::string wrapper = RewriteSafeMath(kMainWrapFS);
  ASSERT_NE(wrapper.find("i_uv"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - wrapper.size()), wrapper);
}

TEST(MainText, EffectEndingInACommentLeavesTheFrameworkMainOnItsOwnLine) {
  const std::string effect = "void main() { fragColor = vec4(1.0); } // no newline at the end";
  const std::string text = AssembleMainText(effect, MainSwitches{}, kLibrary);
  const std::string wrapper = RewriteSafeMath(kMainWrapFS);
  EXPECT_NE(text.find("// no newline at the end\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - wrapper.size()), wrapper);
}

}  // namespace
