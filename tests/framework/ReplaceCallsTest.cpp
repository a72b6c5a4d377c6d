// The call rewrite that routes math built-ins to their safe forms: which
// occurrences count as calls, and that rewriting twice changes nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "framework/ShaderAssembly.h"
#include "framework/glsl/FrameworkShaders.h"

namespace {

using fxassembly::ReplaceCalls;
using fxassembly::RewriteSafeMath;

// Both tables in this file use this type. Where text and expected are equal, the case states that
// nothing in the text counts as a call.
struct ReplaceCase {
  const char* what;
  const char* text;
  const char* expected;
};

// Every case renames "pow" to "fxPow".
const ReplaceCase kPowCases[] = {
    {"plain call", "y = pow(x, 2.0);", "y = fxPow(x, 2.0);"},
    {"spaces before the parenthesis are kept", "y = pow  (x, 2.0);", "y = fxPow  (x, 2.0);"},
    {"tabs and spaces before the parenthesis are kept", "y = pow\t \t(x, 2.0);", "y = fxPow\t \t(x, 2.0);"},
    {"name at the very start of the text", "pow(x, 2.0)", "fxPow(x, 2.0)"},
    {"nested calls", "pow(pow(x, 2.0), 0.5)", "fxPow(fxPow(x, 2.0), 0.5)"},
    {"after operators and parentheses", "a*pow(x,y)+(pow(z,w))-!pow(u,v)", "a*fxPow(x,y)+(fxPow(z,w))-!fxPow(u,v)"},
    {"after a newline", "a = 1.0;\npow(x, y);", "a = 1.0;\nfxPow(x, y);"},
    {"letter before blocks", "mypow(x, y)", "mypow(x, y)"},
    {"capital letter before blocks", "Apow(x, y)", "Apow(x, y)"},
    {"digit before blocks", "v2pow(x, y)", "v2pow(x, y)"},
    {"dot before blocks", "s.pow(x, y)", "s.pow(x, y)"},
    {"underscore before blocks", "my_pow(x, y)", "my_pow(x, y)"},
    {"newline before the parenthesis blocks", "pow\n(x, y)", "pow\n(x, y)"},
    {"blanks then newline before the parenthesis blocks", "pow \t\n(x, y)", "pow \t\n(x, y)"},
    {"longer identifier is no call", "float power(float x); power(x);", "float power(float x); power(x);"},
    {"name without a parenthesis is no call", "float pow2 = pow;", "float pow2 = pow;"},
    {"name at the end of the text", "x = pow", "x = pow"},
    {"blanks at the end of the text", "x = pow \t", "x = pow \t"},
    {"call in a comment is rewritten", "// pow(x, y) would overflow\n", "// fxPow(x, y) would overflow\n"},
    {"mixed blocked and real calls", "my_pow(a) + pow(b) + s.pow(c) + pow (d)",
     "my_pow(a) + fxPow(b) + s.pow(c) + fxPow (d)"},
    {"empty text", "", ""},
};

// GoogleTest finds PrintTo through argument-dependent lookup, so it has to stay in the namespace
// of ReplaceCase. A failing case is then shown by its description and not as raw bytes.
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.what; }

class ReplaceCallsTable : public ::testing::TestWithParam<ReplaceCase> {};

// The whole output is compared, so a blank that gets lost fails as surely as a wrong rename. In
// "my_pow(a) + pow(b) + s.pow(c) + pow (d)" the name occurs four times, and only the second and
// fourth are renamed: an underscore blocks the first and a dot the third.
TEST_P(ReplaceCallsTable, RenamesExactlyTheCalls) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(ReplaceCalls(c.text, "pow", "fxPow"), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Pow, ReplaceCallsTable, ::testing::ValuesIn(kPowCases));

// The blank that starts the replacement matters: it would let the inserted "pow" pass the check on
// the preceding character. The second call has its own blank in the text and gains one more from
// the replacement, hence the two blanks after the plus sign.
TEST(ReplaceCalls, ResumesAfterTheReplacement) {
  // The replacement ends with the name itself, still followed by "(": a scan
  // that restarted inside the replacement would rename it again, forever.
  EXPECT_EQ(ReplaceCalls("pow(x) + pow(y)", "pow", " pow"), " pow(x) +  pow(y)");
}

// An empty string matches at every position of a text, so this input has to be treated as "nothing
// to rename" and must neither insert "fx" nor loop.
TEST(ReplaceCalls, EmptyNameLeavesTheTextAlone) { EXPECT_EQ(ReplaceCalls("pow(x)", "", "fx"), "pow(x)"); }

// Seven names are rewritten, and some lie inside longer ones: "log" starts "log2", and "sqrt" ends
// "inversesqrt". The rule for what counts as a call keeps them apart, since "log" in "log2(x)" is
// followed by a digit and "sqrt" in "inversesqrt(x)" is preceded by a letter.
const ReplaceCase kSafeMathCases[] = {
    {"every rewritten function", "smoothstep(a, b, x) normalize(v) sqrt(x) pow(x, y) atan(y, x) log2(x) log(x)",
     "fxSmoothstep(a, b, x) fxNormalize(v) fxSqrt(x) fxPow(x, y) fxAtan(y, x) fxLog2(x) fxLog(x)"},
    {"log2 and log each get their own form", "log2(x) + log(x) + log2 (y) + log (y)",
     "fxLog2(x) + fxLog(x) + fxLog2 (y) + fxLog (y)"},
    {"inversesqrt is untouched", "inversesqrt(x) + sqrt(x)", "inversesqrt(x) + fxSqrt(x)"},
    {"one-argument atan", "atan(t)", "fxAtan(t)"},
    {"nested different functions", "sqrt(pow(length(normalize(v)), 2.0))",
     "fxSqrt(fxPow(length(fxNormalize(v)), 2.0))"},
    {"other built-ins stay", "exp(x) + exp2(x) + mix(a, b, t) + step(a, x) + clamp(x, 0.0, 1.0)",
     "exp(x) + exp2(x) + mix(a, b, t) + step(a, x) + clamp(x, 0.0, 1.0)"},
    {"identifiers that contain the names stay",
     "float sqrtTwo = 1.41; float logScale = 2.0; vec3 normalizeMe; powerUp(x);",
     "float sqrtTwo = 1.41; float logScale = 2.0; vec3 normalizeMe; powerUp(x);"},
    {"calls in block comments are rewritten", "/* uses smoothstep(a, b, x) */", "/* uses fxSmoothstep(a, b, x) */"},
    {"already rewritten text stays", "fxPow(x, y) + fxLog2(x) + fxSmoothstep(a, b, x)",
     "fxPow(x, y) + fxLog2(x) + fxSmoothstep(a, b, x)"},
};

class RewriteSafeMathTable : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(RewriteSafeMathTable, RoutesCallsToSafeForms) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(RewriteSafeMath(c.text), c.expected) << c.what;
}

// The output is stable because the match is case-sensitive and the safe names carry a capital
// after "fx". For example, "inversesqrt(x) + sqrt(x)" becomes "inversesqrt(x) + fxSqrt(x)", and a
// second pass finds no free-standing "sqrt" in it.
TEST_P(RewriteSafeMathTable, RewritingTheOutputAgainChangesNothing) {
  const ReplaceCase& c = GetParam();
  const std::string once = RewriteSafeMath(c.text);
  EXPECT_EQ(RewriteSafeMath(once), once) << c.what;
}

// One instantiation serves both tests of the fixture, so a case added to the table is checked for
// its result and for stability.
INSTANTIATE_TEST_SUITE_P(Cases, RewriteSafeMathTable, ::testing::ValuesIn(kSafeMathCases));

TEST(RewriteSafeMath, FrameworkMainIsRewrittenOnceAndThenStable) {
  const std::string once = RewriteSafeMath(kMainWrapFS);
  // Without this check the stability test at the end would also pass for a rewrite that does
  // nothing.
  EXPECT_NE(once, std::string(kMainWrapFS)) << "the framework main calls sqrt and smoothstep";
  EXPECT_NE(once.find("fxSqrt("), std::string::npos);
  EXPECT_NE(once.find("fxSmoothstep("), std::string::npos);
  // The leading blank keeps "inversesqrt(" from matching. It also means that only calls written
  // after a blank are looked for here.
  EXPECT_EQ(once.find(" sqrt("), std::string::npos);
  EXPECT_EQ(once.find(" smoothstep("), std::string::npos);
  EXPECT_EQ(RewriteSafeMath(once), once);
}

TEST(RewriteSafeMath, SafeMathDefinitionsAreStableAfterOneRewrite) {
  // A large text with every function name in many positions.
  const std::string once = RewriteSafeMath(kSafeMathFS);
  // Only a fixed point is asked for, not usable GLSL: the side pass texts are expected to carry
  // kSafeMathFS as it stands, without this rewrite.
  EXPECT_EQ(RewriteSafeMath(once), once);
}

}  // namespace
