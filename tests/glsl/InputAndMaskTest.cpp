// Input access and the full-resolution figure mask, read through an input
// texture whose visible picture is only part of its allocation, as hosts hand
// them over.
#include <cctype>
#include <ostream>

#include "tests/glsl/LibraryProbe.h"

namespace glsltest {
namespace {

// The visible picture: one row of eight premultiplied texels.
const Rgba kVisible[8] = {
    {0.0f, 0.0f, 0.0f, 0.0f},      // transparent
    {0.05f, 0.05f, 0.05f, 0.25f},  // straight grey 0.2 at quarter coverage
    {0.12f, 0.12f, 0.12f, 1.0f},   // luma exactly at the default key
    {0.10f, 0.10f, 0.10f, 1.0f},   // inside the key's soft band
    {0.5f, 0.5f, 0.5f, 0.6f},      // bright, partly covered
    {0.0f, 0.0f, 0.0f, 1.0f},      // opaque black
    {5e-5f, 5e-5f, 5e-5f, 5e-5f},  // coverage below the straight-colour threshold
    {1.0f, 0.0f, 0.0f, 1.0f},      // pure red, luma 0.299
};
// Padding texels a wrong coordinate mapping would read.
const Rgba kPadding = {0.9f, 0.3f, 0.7f, 0.95f};

class InputAndMaskTest : public LibraryProbeTest {
 protected:
  // A 16 x 2 allocation of which the lower-left 8 x 1 is the picture, so
  // maxUV is (0.5, 0.5); one target pixel per visible texel.
  void bindPaddedInput() {
    std::vector<float> texels;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 16; ++x) {
        const Rgba& t = (y == 0 && x < 8) ? kVisible[x] : kPadding;
        texels.insert(texels.end(), t.begin(), t.end());
      }
    }
    bindTexture("inputTexture", kInputUnit, makeTexture(16, 2, texels));
    setVec2("maxUV", 0.5f, 0.5f);
  }
};

TEST_F(InputAndMaskTest, SrcPMReadsTheVisiblePictureOnly) {
  ASSERT_TRUE(buildProbe("fragColor = srcPM(uv);"));
  bindPaddedInput();
  const std::vector<Rgba> texels = draw(8, 1);
  ASSERT_EQ(texels.size(), 8u);
  for (int x = 0; x < 8; ++x) EXPECT_TRUE(nearRgba(texels[x], kVisible[x], 1e-6f)) << "texel " << x;
}

TEST_F(InputAndMaskTest, SrcRGBUnpremultipliesAndGivesBlackWithoutCoverage) {
  ASSERT_TRUE(buildProbe("fragColor = vec4(srcRGB(uv), 1.0);"));
  bindPaddedInput();
  const Rgba expected[8] = {
      {0, 0, 0, 1},
      {0.2f, 0.2f, 0.2f, 1},
      {0.12f, 0.12f, 0.12f, 1},
      {0.1f, 0.1f, 0.1f, 1},
      {0.5f / 0.6f, 0.5f / 0.6f, 0.5f / 0.6f, 1},
      {0, 0, 0, 1},
      {0, 0, 0, 1},
      {1, 0, 0, 1},
  };
  const std::vector<Rgba> texels = draw(8, 1);
  ASSERT_EQ(texels.size(), 8u);
  for (int x = 0; x < 8; ++x) EXPECT_TRUE(nearRgba(texels[x], expected[x], 1e-5f)) << "texel " << x;
}

struct MaskCase {
  const char* name;
  float scope;
  float maskSource;
  float lumaKey;
  float expected[8];
};

// Key band at 0.12 is 0.08..0.16: luma 0.12 sits in the middle (0.5) and luma
// 0.10 a quarter up (smoothstep 0.15625). The key reads straight colour, so
// the quarter-covered grey (straight 0.2) is in even though its premultiplied
// luma (0.05) is not.
const MaskCase kMaskCases[] = {
    {"full frame ignores the alpha source", 0.0f, 0.0f, 0.12f, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"full frame ignores the luma key", 0.0f, 1.0f, 0.12f, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"scope just below person is full frame", 0.49f, 0.0f, 0.12f, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"alpha", 1.0f, 0.0f, 0.12f, {0, 0.25f, 1, 1, 0.6f, 1, 5e-5f, 1}},
    {"scope 0.5 is person", 0.5f, 0.0f, 0.12f, {0, 0.25f, 1, 1, 0.6f, 1, 5e-5f, 1}},
    {"source index rounds down to alpha", 1.0f, 0.4f, 0.12f, {0, 0.25f, 1, 1, 0.6f, 1, 5e-5f, 1}},
    {"luma key", 1.0f, 1.0f, 0.12f, {0, 1, 0.5f, 0.15625f, 1, 0, 0, 1}},
    {"source index rounds up to the luma key", 1.0f, 0.6f, 0.12f, {0, 1, 0.5f, 0.15625f, 1, 0, 0, 1}},
    {"higher luma key", 1.0f, 1.0f, 0.25f, {0, 0, 0, 0, 1, 0, 0, 1}},
    {"source 2 is the whole frame", 1.0f, 2.0f, 0.12f, {1, 1, 1, 1, 1, 1, 1, 1}},
};

// Shows the case's name instead of its bytes in test output.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class MaskAtTest : public InputAndMaskTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskAtTest, FollowsScopeMaskSourceAndLumaKey) {
  const MaskCase& c = GetParam();
  ASSERT_TRUE(buildProbe("fragColor = vec4(maskAt(uv));"));
  bindPaddedInput();
  setFloat("Scope", c.scope);
  setFloat("Mask_Source", c.maskSource);
  setFloat("Luma_Key", c.lumaKey);
  const std::vector<Rgba> texels = draw(8, 1);
  ASSERT_EQ(texels.size(), 8u);
  for (int x = 0; x < 8; ++x) EXPECT_NEAR(texels[x][0], c.expected[x], 1e-4f) << "texel " << x;
}

std::string maskCaseName(const ::testing::TestParamInfo<MaskCase>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Modes, MaskAtTest, ::testing::ValuesIn(kMaskCases), maskCaseName);

}  // namespace
}  // namespace glsltest
