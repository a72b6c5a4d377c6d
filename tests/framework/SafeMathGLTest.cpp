// The safe-math functions compiled on real GL and evaluated on one texel:
// finite results where the built-ins are undefined, the built-in results
// elsewhere. Inputs come from a uniform so the compiler cannot fold them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "framework/glsl/FrameworkShaders.h"
#include "tests/framework/OnePixelDraw.h"

namespace {

// One expression packs up to four checks into the components of a vec4, and the one absolute
// tolerance applies to all four. A tolerance of 0 demands the exact value.
struct SafeMathCase {
  const char* what;
  const char* expression;  // a vec4; p = (0, 1, 0.25, -8)
  std::array<float, 4> expected;
  float tolerance;
};

const float kPi = 3.14159265f;

// With edges 1 and 0 and x = 0.25, t is (0.25 - 1) / (0 - 1) = 0.75, and t * t * (3 - 2t) gives
// 0.84375; with edges 0 and 1 it gives 0.15625. Cases with more overloads than components add two
// results, so 0.15625 + 0.84375 is expected as 1. A negative base of fxPow counts as zero, not as
// its absolute value: -8 squared is expected as 0. The logarithms of 0 and -8 are expected to
// equal those of 1e-30, about -69.0776 and -99.6578.
const SafeMathCase kSafeMathOnGLCases[] = {
    {"smoothstep with reversed edges ramps down",
     "vec4(fxSmoothstep(p.y, p.x, p.z), fxSmoothstep(p.y, p.x, p.x), fxSmoothstep(p.y, p.x, p.y),"
     " fxSmoothstep(p.y, p.x, 0.5))",
     {0.84375f, 1.0f, 0.0f, 0.5f},
     1e-5f},
    {"smoothstep with equal edges is a step at the edge",
     "vec4(fxSmoothstep(p.z, p.z, p.x), fxSmoothstep(p.z, p.z, p.z), fxSmoothstep(p.z, p.z, p.y), 0.0)",
     {0.0f, 1.0f, 1.0f, 0.0f},
     0.0f},
    {"smoothstep with ordinary edges matches the built-in",
     "vec4(fxSmoothstep(p.x, p.y, p.z), smoothstep(p.x, p.y, p.z), fxSmoothstep(p.x, p.y, -p.y),"
     " fxSmoothstep(p.x, p.y, 2.0 * p.y))",
     {0.15625f, 0.15625f, 0.0f, 1.0f},
     1e-5f},
    {"smoothstep of a vector with scalar edges works per component",
     "fxSmoothstep(p.x, p.y, vec4(p.z, p.x, p.y, 0.5))"
     " + vec4(fxSmoothstep(p.y, p.x, vec2(p.z)).x, fxSmoothstep(p.y, p.x, vec3(p.x)).z, 0.0, 0.0)",
     {0.15625f + 0.84375f, 1.0f, 1.0f, 0.5f},
     1e-5f},
    {"smoothstep with vector edges uses each component's edges",
     "fxSmoothstep(vec4(p.x, p.y, p.z, p.z), vec4(p.y, p.x, p.z, p.y), vec4(p.z))"
     " + vec4(fxSmoothstep(vec2(p.y, p.x), vec2(p.x, p.y), vec2(p.z)).x,"
     " fxSmoothstep(vec3(p.x), vec3(p.y), vec3(p.z)).z, 0.0, 0.0)",
     {0.15625f + 0.84375f, 0.84375f + 0.15625f, 1.0f, 0.0f},
     1e-5f},
    {"normalize of a zero vec3 faces the viewer", "vec4(fxNormalize(vec3(p.x)), p.x)", {0.0f, 0.0f, 1.0f, 0.0f}, 0.0f},
    {"normalize of a zero vec2 or vec4 is zero",
     "vec4(fxNormalize(vec2(p.x)), fxNormalize(vec4(p.x)).zw)",
     {0.0f, 0.0f, 0.0f, 0.0f},
     0.0f},
    {"normalize of a non-zero vector has length one",
     "vec4(fxNormalize(vec3(p.x, 3.0 * p.y, 4.0 * p.y)), length(fxNormalize(vec4(p))))",
     {0.0f, 0.6f, 0.8f, 1.0f},
     1e-5f},
    {"pow of a negative or zero base stays finite",
     "vec4(fxPow(p.w, 0.5), fxPow(p.w, 2.0), fxPow(p.x, p.x), fxPow(2.0 * p.y, 3.0))",
     {0.0f, 0.0f, 1.0f, 8.0f},
     1e-4f},
    {"pow of negative vectors stays finite",
     "vec4(fxPow(vec2(p.w), vec2(0.5)).y, fxPow(vec3(p.w), vec3(0.5)).z, fxPow(vec4(p.w), vec4(0.5)).w,"
     " fxPow(vec4(4.0 * p.y), vec4(0.5)).x)",
     {0.0f, 0.0f, 0.0f, 2.0f},
     1e-4f},
    {"sqrt of a negative number is zero",
     "vec4(fxSqrt(p.w), fxSqrt(vec2(p.w)).x, fxSqrt(vec3(p.w)).y, fxSqrt(vec4(4.0 * p.y)).z)",
     {0.0f, 0.0f, 0.0f, 2.0f},
     1e-5f},
    {"log and log2 of zero and negatives are finite",
     "vec4(fxLog(p.x), fxLog2(p.x), fxLog(vec3(p.w)).x, fxLog2(vec3(p.w)).z)",
     {-69.0776f, -99.6578f, -69.0776f, -99.6578f},
     1e-2f},
    {"atan at the origin is zero, elsewhere the built-in",
     "vec4(fxAtan(p.x, p.x), fxAtan(p.y, p.x), fxAtan(p.y), fxAtan(p.x, -p.y))",
     {0.0f, kPi / 2, kPi / 4, kPi},
     1e-5f},
};

void PrintTo(const SafeMathCase& c, std::ostream* os) { *os << c.what; }

// OnePixelDraw already brings in the GoogleTest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class SafeMathOnGL : public frameworktest::OnePixelDraw, public ::testing::WithParamInterface<SafeMathCase> {};

TEST_P(SafeMathOnGL, GivesTheSafeResult) {
  const SafeMathCase& c = GetParam();
  // The #version line has to come first in a GLSL text. The newline before main keeps it off the
  // last line of kSafeMathFS, whatever that line ends with.
  const std::string fragment = std::string("#version 410 core\nout vec4 fragColor;\nuniform vec4 p;\n") + kSafeMathFS +
                               "\nvoid main() { fragColor = " + c.expression + "; }\n";
  ffglex::ShaderProgram program;
  // A fatal assertion, because drawing with a program that did not compile would only add
  // misleading component failures.
  ASSERT_TRUE(program.compile(frameworktest::kEffectVertexShader, fragment.c_str())) << c.what;
  const std::array<float, 4> result = draw(program, [](ffglex::ShaderProgram& prog) {
    // The fragment text declares no maxUV; this value is for the vertex shader, which scales the
    // texture coordinate by it.
    prog.setVec2("maxUV", 1.0f, 1.0f);
    // Every expected value in the table is worked out from these four numbers, so changing one
    // means recalculating the cases.
    prog.setVec4("p", 0.0f, 1.0f, 0.25f, -8.0f);
  });
  program.release();
  for (int i = 0; i < 4; ++i) {
    // NaN and infinity fail here too, since their distance from a finite expected value is never
    // within the tolerance. That is how "stays finite" gets checked. The check is not fatal, so
    // all four components are reported.
    EXPECT_NEAR(result[i], c.expected[i], c.tolerance) << c.what << ", component " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeMathOnGL, ::testing::ValuesIn(kSafeMathOnGLCases));

}  // namespace
