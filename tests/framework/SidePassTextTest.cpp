// The pre and state programs' texts: same library and effect code as the main
// program, but the effect's main is put aside and i_uv stays as written.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "framework/ShaderAssembly.h"
#include "framework/glsl/FrameworkShaders.h"

namespace {

using fxassembly::RewriteSafeMath;

// The pow call has to be rewritten, while i_uv has to survive unchanged. The newlines at both ends
// make the seams of the assembled text visible in the comparison.
const std::string kSidePassLibrary = "\nfloat libCurve(float x) { return pow(x, 2.0) + i_uv.x; }\n";
const std::string kSidePassLibraryRewritten = "\nfloat libCurve(float x) { return fxPow(x, 2.0) + i_uv.x; }\n";

// Two mains are given on purpose, to pin down that only the first is renamed. The two effect
// functions call different built-ins, so each shows its own rewrite.
const std::string kSidePassEffect =
    "vec4 fxPre(vec2 uv) { return vec4(sqrt(uv.x)); }\n"
    "vec4 fxState(vec2 uv) { return vec4(log(uv.y)); }\n"
    "void main() { fragColor = fxPre(i_uv / maxUV); }\n"
    "void main() {}\n";
const std::string kSidePassEffectSetAside =
    "vec4 fxPre(vec2 uv) { return vec4(fxSqrt(uv.x)); }\n"
    "vec4 fxState(vec2 uv) { return vec4(fxLog(uv.y)); }\n"
    "void fxUnusedMainVyx() { fragColor = fxPre(i_uv / maxUV); }\n"
    "void main() {}\n";

// The assemble functions take the effect code first and the library second, although the library
// comes first in the assembled text. The strings call and clampBounds are joined to form the text
// that is searched for in passMain.
struct SidePass {
  const char* name;
  std::string (*assemble)(const std::string&, const std::string&);
  const char* declarations;
  const char* passMain;
  const char* call;
  const char* clampBounds;
};

// The two passes differ in their define, the effect function they call and the lower clamp bound:
// pre may write negative values, state may not.
const SidePass kSidePasses[] = {
    {"pre", fxassembly::AssemblePreText, "#define FX_PRE 1\nvec2 fxUV;\nvec2 fxUV0;\nuniform sampler2D revealField;\n",
     kPreMainFS, "fxPre(i_uv / maxUV)", ", -65000.0, 65000.0)"},
    {"state", fxassembly::AssembleStateText,
     "#define FX_STATE 1\nvec2 fxUV;\nvec2 fxUV0;\nuniform sampler2D revealField;\n", kStateMainFS,
     "fxState(i_uv / maxUV)", ", 0.0, 65000.0)"},
};

void PrintTo(const SidePass& pass, std::ostream* os) { *os << pass.name; }

class SidePassText : public ::testing::TestWithParam<SidePass> {};

// The exact comparison fixes the order as well as the content: declarations before the code that
// may use them, and safe forms before the library and effect that call them. kSafeMathFS is
// expected unrewritten, because a built-in called inside its own safe form would turn into a call
// to itself, and GLSL allows no recursion.
TEST_P(SidePassText, IsDeclarationsSafeMathLibraryEffectAndPassMain) {
  const SidePass& pass = GetParam();
  const std::string expected = std::string(pass.declarations) + kSafeMathFS + kSidePassLibraryRewritten +
                               kSidePassEffectSetAside + pass.passMain;
  EXPECT_EQ(pass.assemble(kSidePassEffect, kSidePassLibrary), expected);
}

// These names would switch on parts of the main program or rename the effect's main the way that
// program does, so none may appear in a side pass.
TEST_P(SidePassText, CarriesNoMainProgramDefines) {
  const std::string text = GetParam().assemble(kSidePassEffect, kSidePassLibrary);
  EXPECT_EQ(text.find("FX_GENERIC_INERTIA"), std::string::npos);
  EXPECT_EQ(text.find("FX_MAKE_3D"), std::string::npos);
  EXPECT_EQ(text.find("FX_MOTION_REVEAL"), std::string::npos);
  EXPECT_EQ(text.find("fxMainVyx"), std::string::npos);
}

TEST_P(SidePassText, PassMainWritesTheEffectFunctionWithinItsRange) {
  // The pass targets are float: the clamp keeps overflow out of the memory,
  // and the state's lower bound 0 keeps it from going negative.
  const SidePass& pass = GetParam();
  const std::string passMain = pass.passMain;
  EXPECT_EQ(passMain.front(), '\n') << "the effect code may end in a line comment";
  EXPECT_EQ(passMain.back(), '\n');
  EXPECT_NE(passMain.find("void main()"), std::string::npos);
  // For the state pass the joined text is "fxState(i_uv / maxUV), 0.0, 65000.0)", so the bounds
  // are tied to this very call and not just present somewhere.
  EXPECT_NE(passMain.find(std::string(pass.call) + pass.clampBounds), std::string::npos) << passMain;
  EXPECT_NE(passMain.find("fragColor = clamp("), std::string::npos) << passMain;
}

// The pass name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Passes, SidePassText, ::testing::ValuesIn(kSidePasses),
                         [](const ::testing::TestParamInfo<SidePass>& info) { return std::string(info.param.name); });

}  // namespace
