// What the validator says of a plug-in's pictures and of the GL errors it
// left: the one rule for valid premultiplied colour, in float and in bytes,
// and the drain that reads every error flag, on real GL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/GLTest.h"
#include "vyxhost/validate/GLErrors.h"
#include "vyxhost/validate/PixelJudgements.h"

namespace {

using vyxhost::validate::judgePixels;

constexpr float kStep = 1.0f / 255.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct TexelCase {
  const char* name;
  float texel[4];
  const char* fault;  // "" for a valid texel
};

// Each texel is judged as the second of a 3x1 picture whose others are valid.
const TexelCase kTexelCases[] = {
    {"opaque", {1.0f, 0.5f, 0.0f, 1.0f}, ""},
    {"clear", {0.0f, 0.0f, 0.0f, 0.0f}, ""},
    {"colour a step above alpha", {0.5f + kStep * 0.99f, 0.0f, 0.0f, 0.5f}, ""},
    {"colour a step below 0", {-kStep * 0.99f, 0.0f, 0.0f, 0.5f}, ""},
    {"alpha a step above 1", {1.0f, 1.0f, 1.0f, 1.0f + kStep * 0.99f}, ""},
    {"nan colour", {kNaN, 0.0f, 0.0f, 1.0f}, "output r = nan at texel (1, 0)"},
    {"infinite alpha", {0.0f, 0.0f, 0.0f, kInf}, "output a = inf at texel (1, 0)"},
    {"negative infinite colour", {0.0f, 0.0f, -kInf, 1.0f}, "output b = -inf at texel (1, 0)"},
    {"colour over alpha",
     {0.0f, 0.75f, 0.0f, 0.5f},
     "output not premultiplied: g = 0.75 > alpha = 0.5 at texel (1, 0)"},
    {"negative colour", {0.0f, 0.0f, -0.25f, 0.5f}, "output b = -0.25 below 0 at texel (1, 0)"},
    {"alpha over 1", {1.0f, 1.0f, 1.0f, 1.5f}, "output a = 1.5 outside 0..1 at texel (1, 0)"},
    {"negative alpha", {0.0f, 0.0f, 0.0f, -0.5f}, "output a = -0.5 outside 0..1 at texel (1, 0)"},
};

TEST(ValidatePictureJudgementTest, AFloatTexelIsValidPremultipliedColourOrItsFaultIsNamed) {
  for (const TexelCase& c : kTexelCases) {
    SCOPED_TRACE(c.name);
    std::vector<float> picture = {0.25f, 0.25f, 0.25f, 0.5f, 0, 0, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f};
    std::copy(c.texel, c.texel + 4, picture.begin() + 4);
    EXPECT_EQ(judgePixels(picture, 3), c.fault);
  }
}

TEST(ValidatePictureJudgementTest, TheFirstFaultyTexelIsNamedByColumnAndRow) {
  std::vector<float> picture(4 * 3 * 2, 0.0f);
  picture[4 * 4 + 0] = 0.5f;  // texel 4 of a 3-wide picture: column 1, row 1
  picture[5 * 4 + 3] = kNaN;
  EXPECT_EQ(judgePixels(picture, 3), "output not premultiplied: r = 0.5 > alpha = 0 at texel (1, 1)");
}

// Bytes read as n/255 must give the integer rule exactly, rounding and all:
// colour at most one step above alpha.
TEST(ValidatePictureJudgementTest, AByteTexelFollowsTheSameRuleToTheStep) {
  for (int alpha = 0; alpha < 256; ++alpha) {
    for (int colour = 0; colour < 256; ++colour) {
      const std::vector<std::uint8_t> picture = {0, static_cast<std::uint8_t>(colour), 0,
                                                 static_cast<std::uint8_t>(alpha)};
      const std::string fault = judgePixels(picture, 1);
      if (colour <= alpha + 1) {
        ASSERT_EQ(fault, "") << colour << " over " << alpha;
      } else {
        ASSERT_NE(fault.find("output not premultiplied: g = "), std::string::npos) << colour << " over " << alpha;
      }
    }
  }
}

class ValidateGLErrorsTest : public testsupport::GLTest {};

// GL may keep the first error only (Mesa does) or a flag for each kind, read
// back in any order.
TEST_F(ValidateGLErrorsTest, TheErrorsSetAreNamedAndCleared) {
  ASSERT_EQ(vyxhost::validate::takeGLErrors(), "");
  glEnable(0x1234);                     // not a capability: GL_INVALID_ENUM
  glPixelStorei(GL_PACK_ALIGNMENT, 3);  // not a power of two: GL_INVALID_VALUE
  const std::string errors = vyxhost::validate::takeGLErrors();
  EXPECT_TRUE(errors == "GL error 0x0500 left set" || errors == "GL error 0x0500, 0x0501 left set" ||
              errors == "GL error 0x0501, 0x0500 left set")
      << errors;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(vyxhost::validate::takeGLErrors(), "");
}

}  // namespace
