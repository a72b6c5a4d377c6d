// The mask-field passes on real GL: stabilisation of the input, mask
// extraction, the two blur kernels and temporal smoothing, each read back as
// floats from half-float targets.
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/pipeline/MaskFieldFixture.h"

namespace maskfieldtest {
namespace {

using pipeline::Vec2;

// Half floats keep 11 significant bits: values below 1 come back within 4.9e-4.
constexpr float kHalfTolerance = 6e-4f;

// Host counterpart of the GLSL function, used to work out expected values. The edges must differ.
// For example, edges 0.06 and 0.35 with x = 0.2 give t = 0.483 and a result of about 0.474.
float smoothstep(float edge0, float edge1, float x) {
  const float t = std::fmin(std::fmax((x - edge0) / (edge1 - edge0), 0.0f), 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Luma of the colour before it was multiplied by alpha. Luma is linear in the channels, so
// dividing the weighted sum once by alpha equals dividing each channel first.
float straightLuma(Texel premultiplied) {
  // Nearly transparent texels count as black; dividing by such an alpha would blow up rounding
  // errors, or divide by zero.
  if (premultiplied.a <= 0.0001f) return 0.0f;
  return (0.299f * premultiplied.r + 0.587f * premultiplied.g + 0.114f * premultiplied.b) / premultiplied.a;
}

// What extraction should give for one field texel when the visible picture is
// exactly twice the field size: the four taps then sit on the centres of the
// 2 x 2 input texels under the field texel.
Texel extractionOf(const Picture& visible, int fx, int fy, int mode, float lumaKey) {
  // Both sums run over the four input texels and are averaged at the end, so the key is applied to
  // each tap and not to the averaged colour.
  float coverage = 0.0f;
  float luma = 0.0f;
  for (int dy = 0; dy < 2; ++dy) {
    for (int dx = 0; dx < 2; ++dx) {
      // Field texel (3, 1), for example, covers input columns 6 and 7 and rows 2 and 3.
      const Texel c = visible.at(2 * fx + dx, 2 * fy + dy);
      const float y = straightLuma(c);
      if (mode == 0) coverage += c.a;
      // The key is a soft step 0.04 to either side of lumaKey. The alpha test matters for low
      // keys: with a key of 0.02 the ramp starts at -0.02, and a transparent texel of luma 0 would
      // otherwise get a coverage of about 0.16.
      if (mode == 1) coverage += c.a >= 0.0001f ? smoothstep(lumaKey - 0.04f, lumaKey + 0.04f, y) : 0.0f;
      if (mode == 2) coverage += 1.0f;
      // Multiplying by alpha again weights each tap's luma by how much of it is visible. This sum
      // does not depend on the mask mode.
      luma += y * c.a;
    }
  }
  // Coverage goes into red and luma into alpha; green and blue stay zero because the blurs fill
  // them later.
  return {coverage / 4.0f, 0.0f, 0.0f, luma / 4.0f};
}

// Colours above 1 are allowed, and one luma-key case uses a blue of about 1.4; that needs a float
// texture to survive the upload.
Texel premultiplied(float r, float g, float b, float a) { return {r * a, g * a, b * a, a}; }

// A picture mixing transparent texels, texels whose alpha is below the
// straight-colour threshold, and partly or fully covered texels of any colour.
Picture mixedPicture(int width, int height, unsigned seed) {
  // The seed makes runs repeatable, but the standard library may map the generator's bits to
  // floats in its own way. Expected values therefore have to be computed from the finished picture
  // and not written down as constants.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float kind = unit(random);
      if (kind < 0.25f) continue;  // transparent
      if (kind < 0.35f) {
        // All channels equal alpha, so dividing would give a straight luma of 1. A pass that skips
        // its alpha threshold would show this clearly under a luma key.
        picture.set(x, y, {0.00005f, 0.00005f, 0.00005f, 0.00005f});
        continue;
      }
      // Starts at 0.05 to keep these texels well clear of the 0.0001 threshold.
      const float alpha = 0.05f + 0.95f * unit(random);
      // The order in which the three arguments are drawn is up to the compiler, one more reason to
      // derive expectations from the picture.
      picture.set(x, y, premultiplied(unit(random), unit(random), unit(random), alpha));
    }
  }
  return picture;
}

// With alpha 1, premultiplied and straight colours are the same, so the random values can be
// stored as they are.
Picture opaquePicture(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  Picture picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.set(x, y, {unit(random), unit(random), unit(random), 1.0f});
  return picture;
}

// `visible` in the lower left of a larger hardware texture whose remaining
// texels are opaque white: any tap that strays outside shows up as coverage
// and luma.
Picture inHardwareTexture(const Picture& visible, int hardwareWidth, int hardwareHeight) {
  Picture hardware(hardwareWidth, hardwareHeight, {1.0f, 1.0f, 1.0f, 1.0f});
  for (int y = 0; y < visible.height(); ++y)
    for (int x = 0; x < visible.width(); ++x) hardware.set(x, y, visible.at(x, y));
  return hardware;
}

// A NaN in the actual texel fails too, because no comparison with NaN holds. Failures do not stop
// the test, so one run reports every bad texel and channel.
void expectTexelNear(Texel actual, Texel expected, float tolerance) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// Label for SCOPED_TRACE, so that a failure inside the pixel loops names its position.
std::string at(int x, int y) { return "texel (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// ---------------------------------------------------------------------------
// Mask extraction

struct ExtractionCase {
  const char* name;
  // The value handed to the shader, which may lie between two options.
  float maskMode;
  // The whole mode the host model uses for the comparison: 1.9999 has to act as 2 and 0.6 as 1.
  int expectedMode;
  float lumaKey;
};

// GoogleTest finds this by argument-dependent lookup and prints the name; otherwise it would dump
// the struct's raw bytes, pointer included.
void PrintTo(const ExtractionCase& c, std::ostream* os) { *os << c.name; }

// The GL fixture already is a test class, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test base.
class MaskExtraction : public MaskFieldFixture, public ::testing::WithParamInterface<ExtractionCase> {};

TEST_P(MaskExtraction, MatchesTwoByTwoSupersampleOfVisiblePicture) {
  const ExtractionCase& param = GetParam();
  constexpr int kFieldWidth = 32;
  constexpr int kFieldHeight = 16;
  // The visible 64 x 32 picture sits in an 80 x 40 hardware texture.
  const Picture visible = mixedPicture(2 * kFieldWidth, 2 * kFieldHeight, 7);
  const GLuint input = uploadFloat(inHardwareTexture(visible, 80, 40));
  const ffglex::RenderTarget& out = makeTarget(kFieldWidth, kFieldHeight);

  // The maxUV of 0.8 is 64 / 80 and 32 / 40, the visible share of the hardware texture. One field
  // texel spans 0.8 / 32 = 0.025 in u, which is two of the 80 columns, so the taps fall on texel
  // centres as extractionOf assumes.
  maskProgram.draw(quad, out,
                   {input, {0.8f, 0.8f}, {1.0f / kFieldWidth, 1.0f / kFieldHeight}, param.maskMode, param.lumaKey});

  const Picture field = read(out);
  for (int y = 0; y < kFieldHeight; ++y) {
    for (int x = 0; x < kFieldWidth; ++x) {
      SCOPED_TRACE(at(x, y));
      expectTexelNear(field.at(x, y), extractionOf(visible, x, y, param.expectedMode, param.lumaKey), kHalfTolerance);
    }
  }
}

// The last two rows pass a mode that is not a whole number, and the shader has to round it like
// the others.
INSTANTIATE_TEST_SUITE_P(Modes, MaskExtraction,
                         ::testing::Values(ExtractionCase{"Alpha", 0.0f, 0, 0.12f},
                                           ExtractionCase{"LumaKeyDefault", 1.0f, 1, 0.12f},
                                           ExtractionCase{"LumaKeyMidGrey", 1.0f, 1, 0.5f},
                                           ExtractionCase{"FullFrame", 2.0f, 2, 0.12f},
                                           ExtractionCase{"OptionValueRoundsToNearest", 1.9999f, 2, 0.12f},
                                           ExtractionCase{"OptionValueJustAboveHalf", 0.6f, 1, 0.5f}),
                         [](const ::testing::TestParamInfo<ExtractionCase>& info) { return info.param.name; });

using MaskLumaKey = MaskFieldFixture;

// Each input is one uniform colour, so where the taps fall does not matter and only the keying is
// tested.
TEST_F(MaskLumaKey, ThresholdsOnStraightLumaAndIgnoresTransparentTaps) {
  struct Case {
    const char* name;
    Texel input;  // premultiplied, everywhere
    float lumaKey;
    float coverage;
  };
  // With a key of 0.12 the ramp runs from 0.08 to 0.16, and its middle gives t = 0.5 and coverage
  // 0.25 * 2 = 0.5. The half-alpha rows store premultiplied values, so 0.08 / 0.5 = 0.16 is fully
  // keyed although the stored luma looks like the lower edge.
  const Case cases[] = {
      {"luma 0.08 is below the key", premultiplied(0.08f, 0.08f, 0.08f, 1.0f), 0.12f, 0.0f},
      {"luma 0.12 is halfway", premultiplied(0.12f, 0.12f, 0.12f, 1.0f), 0.12f, 0.5f},
      {"luma 0.16 is fully keyed", premultiplied(0.16f, 0.16f, 0.16f, 1.0f), 0.12f, 1.0f},
      {"coloured, luma 0.16", premultiplied(0.0f, 0.0f, 0.16f / 0.114f, 1.0f), 0.12f, 1.0f},
      {"half alpha keys on straight luma 0.16", {0.08f, 0.08f, 0.08f, 0.5f}, 0.12f, 1.0f},
      {"half alpha keys on straight luma 0.08", {0.04f, 0.04f, 0.04f, 0.5f}, 0.12f, 0.0f},
      {"transparent never counts, even under a low key", {0.0f, 0.0f, 0.0f, 0.0f}, 0.02f, 0.0f},
  };
  const ffglex::RenderTarget& out = makeTarget(2, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GLuint input = uploadFloat(Picture(4, 4, c.input));
    maskProgram.draw(quad, out, {input, {1.0f, 1.0f}, {0.5f, 0.5f}, 1.0f, c.lumaKey});
    const Picture field = read(out);
    // The luma channel is still weighted by alpha, whatever the key decides: 0.16 * 0.5 = 0.08 in
    // the fully keyed half-alpha row.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        expectTexelNear(field.at(x, y), {c.coverage, 0.0f, 0.0f, straightLuma(c.input) * c.input.a}, kHalfTolerance);
  }
}

// ---------------------------------------------------------------------------
// Extraction and both blurs together: the field every effect samples

using MaskFieldChain = MaskFieldFixture;

// A blur of constant coverage must return the same constant, also at the border. Taps beyond the
// edge that read zero, or weights not summing to 1, would pull the edge texels down.
TEST_F(MaskFieldChain, CoverageAndLumaOfWholePictures) {
  constexpr int kFieldWidth = 32;
  constexpr int kFieldHeight = 16;
  const Picture transparent(2 * kFieldWidth, 2 * kFieldHeight);
  const Picture opaque = opaquePicture(2 * kFieldWidth, 2 * kFieldHeight, 11);
  // The left half is cleared, so under the full-frame mode coverage must remain 1 where nothing is
  // visible, while luma drops to zero there.
  Picture halfTransparent = opaque;
  for (int y = 0; y < halfTransparent.height(); ++y)
    for (int x = 0; x < halfTransparent.width() / 2; ++x) halfTransparent.set(x, y, {});

  struct Case {
    const char* name;
    // A reference, so the pictures must outlive the table; they are locals declared before it.
    const Picture& picture;
    float maskMode;
    float lumaKey;
    float coverage;  // expected r, g and b everywhere, border included
  };
  const Case cases[] = {
      {"opaque, alpha mask", opaque, 0.0f, 0.12f, 1.0f},
      {"transparent, alpha mask", transparent, 0.0f, 0.12f, 0.0f},
      {"transparent, luma key", transparent, 1.0f, 0.02f, 0.0f},
      {"half transparent, full frame", halfTransparent, 2.0f, 0.12f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GLuint input = uploadFloat(c.picture);
    const Picture field = extractAndBlur(input, kFieldWidth, kFieldHeight, {1.0f, 1.0f}, c.maskMode, c.lumaKey);
    for (int y = 0; y < kFieldHeight; ++y) {
      for (int x = 0; x < kFieldWidth; ++x) {
        SCOPED_TRACE(at(x, y));
        // Only the luma is taken, which does not depend on mode or key, so 0 and 0.0 are arbitrary
        // here. It is compared unblurred because both blurs must hand alpha through untouched.
        const float luma = extractionOf(c.picture, x, y, 0, 0.0f).a;
        expectTexelNear(field.at(x, y), {c.coverage, c.coverage, c.coverage, luma}, kHalfTolerance);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Blur

using MaskBlur = MaskFieldFixture;

// Gaussian weights for taps -radius..radius, scaled to sum to 1; tap i is stored at index i +
// radius. The distance is counted in taps and not in texels, so 32 means a sigma of 4 taps, which
// is 12 texels when taps are 3 apart.
std::vector<double> normalisedWeights(int radius, double twoSigmaSquared) {
  std::vector<double> weights;
  double sum = 0.0;
  for (int i = -radius; i <= radius; ++i) {
    // The minus binds to the first i, so this is -(i * i) as intended.
    weights.push_back(std::exp(-i * i / twoSigmaSquared));
    sum += weights.back();
  }
  for (double& w : weights) w /= sum;
  return weights;
}

TEST_F(MaskBlur, OneTexelDotStaysInRedAndSpreadsInGreenAndBlue) {
  constexpr int kSize = 64;
  // The large kernel reaches 21 texels, so the dot spreads over 11..53 of 0..63 and the border
  // plays no part.
  constexpr int kDot = 32;
  // g and b start with values the horizontal pass must not read.
  Picture field(kSize, kSize, {0.0f, 0.7f, 0.7f, 0.25f});
  field.set(kDot, kDot, {1.0f, 0.7f, 0.7f, 0.25f});
  const GLuint dot = uploadFloat(field);
  const ffglex::RenderTarget& horizontal = makeTarget(kSize, kSize);
  const ffglex::RenderTarget& vertical = makeTarget(kSize, kSize);

  // The last value selects the pass: 0 reads only red and writes both blurs, 1 continues green and
  // blue separately. Running them in the other order would lose the spread.
  blurProgram.draw(quad, horizontal, {dot, {1.0f / kSize, 0.0f}, 0.0f});
  blurProgram.draw(quad, vertical, {horizontal.texture(), {0.0f, 1.0f / kSize}, 1.0f});

  const std::vector<double> small = normalisedWeights(4, 8.0);   // taps -4..4
  const std::vector<double> large = normalisedWeights(7, 32.0);  // taps -7..7, 3 texels apart
  // Maps a texel offset to its weight: offset -4 is index 0, and anything beyond 4 has no tap.
  auto smallWeight = [&](int d) { return std::abs(d) <= 4 ? small[d + 4] : 0.0; };
  // Only offsets that are multiples of 3 are hit: 6 is tap 2 at index 9, 7 lies between taps and
  // gets nothing.
  auto largeWeight = [&](int d) { return std::abs(d) <= 21 && d % 3 == 0 ? large[d / 3 + 7] : 0.0; };

  const Picture result = read(vertical);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      SCOPED_TRACE(at(x, y));
      const int dx = x - kDot;
      const int dy = y - kDot;
      const Texel t = result.at(x, y);
      // The two-dimensional kernel is the product of the two one-dimensional ones, which is what
      // running the passes one after the other yields.
      const double g = smallWeight(dx) * smallWeight(dy);
      const double b = largeWeight(dx) * largeWeight(dy);
      EXPECT_NEAR(t.r, dx == 0 && dy == 0 ? 1.0f : 0.0f, kHalfTolerance);
      // Relative tolerance: the far taps of the large kernel are below 1e-3.
      EXPECT_NEAR(t.g, g, 2e-3 * g + 1e-6);
      EXPECT_NEAR(t.b, b, 2e-3 * b + 1e-6);
      EXPECT_NEAR(t.a, 0.25f, kHalfTolerance);
    }
  }
  // The reach, stated on its own: ±4 texels for g, ±21 for b, both directions.
  EXPECT_GT(result.at(kDot + 4, kDot - 4).g, 0.0f);
  // One texel past the last small tap; exactly zero, since no tap reaches the dot from there.
  EXPECT_EQ(result.at(kDot + 5, kDot).g, 0.0f);
  EXPECT_GT(result.at(kDot - 21, kDot + 21).b, 0.0f);
  // 24 is the next multiple of 3 after 21. Offsets 22 and 23 would be zero because of the tap
  // spacing alone and would prove nothing about the radius.
  EXPECT_EQ(result.at(kDot, kDot + 24).b, 0.0f);
}

// Green and blue start at values other than red's, so a horizontal pass that read them would not
// come out at 0.6.
TEST_F(MaskBlur, FlatFieldStaysFlat) {
  constexpr int kWidth = 32;
  constexpr int kHeight = 16;
  const GLuint flat = uploadFloat(Picture(kWidth, kHeight, {0.6f, 0.1f, 0.9f, 0.4f}));
  const ffglex::RenderTarget& horizontal = makeTarget(kWidth, kHeight);
  const ffglex::RenderTarget& vertical = makeTarget(kWidth, kHeight);

  blurProgram.draw(quad, horizontal, {flat, {1.0f / kWidth, 0.0f}, 0.0f});
  blurProgram.draw(quad, vertical, {horizontal.texture(), {0.0f, 1.0f / kHeight}, 1.0f});

  // Both passes are checked, so an error in the first cannot be hidden by the second.
  for (const Picture& pass : {read(horizontal), read(vertical)}) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        SCOPED_TRACE(at(x, y));
        expectTexelNear(pass.at(x, y), {0.6f, 0.6f, 0.6f, 0.4f}, kHalfTolerance);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Mask smoothing

using MaskSmoothing = MaskFieldFixture;

TEST_F(MaskSmoothing, EachChannelFollowsItsOwnChange) {
  // One frame of the default smoothing (amin 0.28): r flickers by 0.05, g
  // jumps from 0 to 1, b falls by 0.2, a holds still.
  const GLuint previous = uploadFloat(Picture(4, 4, {0.5f, 0.0f, 0.5f, 0.7f}));
  // The changes sit in different parts of the ramp from 0.06 to 0.35: 0.05 lies below it, 1.0
  // beyond it and 0.2 within it.
  const GLuint current = uploadFloat(Picture(4, 4, {0.55f, 1.0f, 0.3f, 0.7f}));
  const ffglex::RenderTarget& out = makeTarget(4, 4);

  // The current texture comes first and the previous one second; swapped, the result would lean
  // towards the wrong frame.
  maskSmoothProgram.draw(quad, out, {current, previous, 0.28f, 1.0f});

  const float fallFollowed = 0.28f + smoothstep(0.06f, 0.35f, 0.2f);  // about 0.754
  // Each channel is previous + change * factor. Red gets only the floor, 0.5 + 0.05 * 0.28 =
  // 0.514. Green's factor would be 1.28 and is capped at 1, so the jump is taken whole. Blue gives
  // 0.5 - 0.2 * 0.754 = 0.349.
  const Texel expected{0.5f + 0.05f * 0.28f, 1.0f, 0.5f - 0.2f * fallFollowed, 0.7f};
  const Picture field = read(out);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) expectTexelNear(field.at(x, y), expected, kHalfTolerance);
}

TEST_F(MaskSmoothing, PassesCurrentFieldThroughWhenColdOrUnsmoothed) {
  // A blend factor of 1 would not be enough to hide this value, since NaN * 0 is still NaN; the
  // previous texel has to be left out of the sum.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Texel previous;
    float amin;
    float warm;
  };
  // A new target holds anything, NaN included: a cold pass must not read it.
  const Case cases[] = {
      {"cold, previous field undefined", {nan, nan, nan, nan}, 0.28f, 0.0f},
      {"cold, previous field far off", {0.9f, 0.9f, 0.9f, 0.9f}, 0.28f, 0.0f},
      {"warm, smoothing off (amin 1)", {0.52f, 0.31f, 0.1f, 0.0f}, 1.0f, 1.0f},
  };
  // Against the third case these channels differ by 0.06 at most, where the ramp adds practically
  // nothing, so only amin = 1 can explain a full pass-through.
  const Texel currentValue{0.5f, 0.25f, 0.125f, 0.05f};
  const GLuint current = uploadFloat(Picture(4, 4, currentValue));
  const ffglex::RenderTarget& out = makeTarget(4, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GLuint previous = uploadFloat(Picture(4, 4, c.previous));
    maskSmoothProgram.draw(quad, out, {current, previous, c.amin, c.warm});
    const Picture field = read(out);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) expectTexelNear(field.at(x, y), currentValue, kHalfTolerance);
  }
}

// ---------------------------------------------------------------------------
// Stabilisation

using StabilisationPass = MaskFieldFixture;

// Covers two separate decisions: how far alpha moves from the previous frame towards the input,
// and whether the straight colour comes from the input or from the previous frame. Expected texels
// are the chosen colour multiplied by the resulting alpha.
TEST_F(StabilisationPass, AlphaFollowsLargeChangesAndSmoothsSmallOnes) {
  struct Case {
    const char* name;
    Texel previous;  // premultiplied
    Texel input;     // premultiplied
    float amin;
    float warm;
    Texel expected;
  };
  const Texel orange = premultiplied(0.5f, 0.25f, 0.1f, 0.6f);
  // The alpha ramp here runs from 0.1 to 0.45, unlike mask smoothing's 0.06 to 0.35. A change of
  // 0.2 gives t = 0.286 and a ramp value of 0.198, added to the floor of 0.28.
  const float midK = 0.28f + smoothstep(0.1f, 0.45f, 0.2f);  // about 0.478
  const float midAlpha = 0.5f + 0.2f * midK;
  const float flickerAlpha = 0.5f + 0.05f * 0.28f;
  // In the first two rows the blue input is ignored because its alpha is only 0.01: orange stays,
  // scaled to (0.005, 0.0025, 0.001). In the third the previous alpha of 0.0005 is too small to
  // recover a colour from, so black is expected, with alpha at 0.0046. From the fourth row on the
  // input's colour is used at once, and only alpha is smoothed.
  const Case cases[] = {
      {"alpha 0.6 -> 0.01 keeps the previous colour at the new alpha", orange, premultiplied(0.0f, 0.0f, 1.0f, 0.01f),
       0.28f, 1.0f, premultiplied(0.5f, 0.25f, 0.1f, 0.01f)},
      {"alpha 0.6 -> 0.01 while cold takes the input alpha, previous colour", orange,
       premultiplied(0.0f, 0.0f, 1.0f, 0.01f), 0.28f, 0.0f, premultiplied(0.5f, 0.25f, 0.1f, 0.01f)},
      {"fading in from almost nothing has no colour to keep",
       premultiplied(1.0f, 0.0f, 0.0f, 0.0005f),
       premultiplied(0.0f, 0.0f, 1.0f, 0.015f),
       0.28f,
       1.0f,
       {0.0f, 0.0f, 0.0f, 0.0005f + 0.0145f * 0.28f}},
      {"flicker of 0.05 moves by amin", premultiplied(0.9f, 0.9f, 0.9f, 0.5f), premultiplied(0.2f, 0.4f, 0.6f, 0.55f),
       0.28f, 1.0f, premultiplied(0.2f, 0.4f, 0.6f, flickerAlpha)},
      {"change of 0.2 moves by amin plus part of the ramp", premultiplied(0.9f, 0.9f, 0.9f, 0.5f),
       premultiplied(0.2f, 0.4f, 0.6f, 0.7f), 0.28f, 1.0f, premultiplied(0.2f, 0.4f, 0.6f, midAlpha)},
      {"fall of 0.45 or more is taken at once", premultiplied(0.9f, 0.9f, 0.9f, 0.8f),
       premultiplied(0.2f, 0.4f, 0.6f, 0.3f), 0.28f, 1.0f, premultiplied(0.2f, 0.4f, 0.6f, 0.3f)},
      {"smoothing off (amin 1) takes a flicker at once", premultiplied(0.9f, 0.9f, 0.9f, 0.5f),
       premultiplied(0.2f, 0.4f, 0.6f, 0.55f), 1.0f, 1.0f, premultiplied(0.2f, 0.4f, 0.6f, 0.55f)},
  };
  const ffglex::RenderTarget& out = makeTarget(4, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GLuint previous = uploadFloat(Picture(4, 4, c.previous));
    const GLuint input = uploadFloat(Picture(4, 4, c.input));
    // The previous frame is a separate texture and not the target, as reading a texture while
    // drawing into it is undefined in GL.
    stabProgram.draw(quad, out, {input, previous, c.amin, c.warm});
    const Picture stabilised = read(out);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) expectTexelNear(stabilised.at(x, y), c.expected, kHalfTolerance);
  }
}

TEST_F(StabilisationPass, ColdPassCopiesTheWholeInputTexelForTexel) {
  // 8-bit in and out, as the host input and the stabilised copy are; every
  // texel distinct, the previous frame unrelated.
  constexpr int kWidth = 24;
  constexpr int kHeight = 12;
  std::mt19937 random(3);
  // The lowest byte gives 6 / 255 = 0.0235, whereas 5 / 255 = 0.0196 would fall under the limit
  // and no longer test a plain copy of the input colour.
  std::uniform_int_distribution<int> alphaByte(6, 255);  // alpha above 0.02
  std::vector<unsigned char> inputBytes;
  std::vector<unsigned char> previousBytes;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const int alpha = alphaByte(random);
    // Rebuilt for each texel because its upper end is that texel's alpha; a premultiplied colour
    // cannot exceed it in an ordinary picture.
    std::uniform_int_distribution<int> colourByte(0, alpha);
    for (int channel = 0; channel < 3; ++channel) {
      inputBytes.push_back(static_cast<unsigned char>(colourByte(random)));
    }
    inputBytes.push_back(static_cast<unsigned char>(alpha));
    for (int channel = 0; channel < 4; ++channel) {
      previousBytes.push_back(static_cast<unsigned char>(random() & 0xff));
    }
  }
  const GLuint input = uploadBytes(kWidth, kHeight, inputBytes);
  const GLuint previous = uploadBytes(kWidth, kHeight, previousBytes);
  const ffglex::RenderTarget& out = makeTarget(kWidth, kHeight, GL_RGBA8);

  // The last value, warm = 0, makes the pass cold, so the random previous bytes must leave no
  // trace.
  stabProgram.draw(quad, out, {input, previous, 0.28f, 0.0f});

  const std::vector<float> stabilised = testsupport::readFramebufferRGBA32F(out.framebufferName(), kWidth, kHeight);
  // Fatal on purpose, since the loop below indexes both vectors by the same counter.
  ASSERT_EQ(stabilised.size(), inputBytes.size());
  for (size_t i = 0; i < inputBytes.size(); ++i) {
    SCOPED_TRACE("component " + std::to_string(i));
    // The values are back on the 0..255 scale, so a tolerance of 0.01 rejects even a single step
    // of difference.
    EXPECT_NEAR(stabilised[i] * 255.0f, inputBytes[i], 0.01f);
  }
}

// ---------------------------------------------------------------------------
// GL state left behind

using MaskPassState = MaskFieldFixture;

TEST_F(MaskPassState, EveryPassRestoresFramebuffersAndLeavesNothingBound) {
  const GLuint picture = uploadFloat(Picture(8, 8, premultiplied(0.5f, 0.5f, 0.5f, 0.8f)));
  const GLuint history = uploadFloat(Picture(8, 8, premultiplied(0.1f, 0.2f, 0.3f, 0.4f)));
  // Two different framebuffers, so a pass that saves one binding and restores it to both points is
  // noticed.
  const ffglex::RenderTarget& hostDraw = makeTarget(2, 2);
  const ffglex::RenderTarget& hostRead = makeTarget(2, 2);
  const ffglex::RenderTarget& out = makeTarget(6, 4);

  struct Pass {
    const char* name;
    // The lambdas capture the locals by reference and run only inside this test, while those are
    // alive.
    std::function<void()> draw;
  };
  const Pass passes[] = {
      {"stabilisation",
       [&] {
         stabProgram.draw(quad, out, {picture, history, 0.28f, 1.0f});
       }},
      {"mask extraction",
       [&] {
         maskProgram.draw(quad, out, {picture, {1.0f, 1.0f}, {1.0f / 6, 1.0f / 4}, 0.0f, 0.12f});
       }},
      {"blur",
       [&] {
         blurProgram.draw(quad, out, {picture, {1.0f / 6, 0.0f}, 0.0f});
       }},
      {"mask smoothing",
       [&] {
         maskSmoothProgram.draw(quad, out, {picture, history, 0.28f, 1.0f});
       }},
  };
  // A colour the fills of the pass target do not use, with four distinct channels, so a stray draw
  // or clear is visible.
  const Texel sentinel{0.25f, 0.5f, 0.75f, 1.0f};
  for (const Pass& pass : passes) {
    SCOPED_TRACE(pass.name);
    fill(hostDraw, sentinel);
    fill(hostRead, sentinel);
    // Cleared for each pass, so the alpha found afterwards was written by this pass and not by the
    // one before.
    fill(out, {0.0f, 0.0f, 0.0f, 0.0f});
    // The bindings and the small viewport are set after the fills, because fill changes the
    // viewport itself. A 2 x 2 viewport also differs from the target's 6 x 4, so a pass that
    // forgets to set its own is caught.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, hostDraw.framebufferName());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, hostRead.framebufferName());
    glViewport(0, 0, 2, 2);

    pass.draw();

    // Starting from -1 means a query that writes nothing cannot pass for a restored state.
    GLint drawBinding = -1, readBinding = -1, program = -1, activeUnit = -1, unit0 = -1, unit1 = -1;
    GLint viewport[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // This query reports the unit that is active now, so it stands for unit 0 only together with
    // the check on activeUnit below.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &unit0);
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &unit1);
    glActiveTexture(GL_TEXTURE0);
    // All state is captured before this line; unbinding and the later read-backs change it, so
    // queries moved below would measure the test and not the pass.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    EXPECT_EQ(drawBinding, static_cast<GLint>(hostDraw.framebufferName()));
    EXPECT_EQ(readBinding, static_cast<GLint>(hostRead.framebufferName()));
    EXPECT_EQ(program, 0);
    EXPECT_EQ(activeUnit, GL_TEXTURE0);
    EXPECT_EQ(unit0, 0);
    EXPECT_EQ(unit1, 0);
    // The pass set the viewport to its own target; the caller restores its own.
    EXPECT_EQ(viewport[2], 6);
    // The target's corner texel (5, 3) is read next, which a viewport left at 2 x 2 would not have
    // covered.
    EXPECT_EQ(viewport[3], 4);
    // It drew into its target and left the host's framebuffers alone.
    EXPECT_GT(read(out).at(5, 3).a, 0.1f);
    // Reads a texel inside the 2 x 2 host targets; the sentinel must have survived in both.
    expectTexelNear(read(hostDraw).at(1, 1), sentinel, kHalfTolerance);
    expectTexelNear(read(hostRead).at(1, 1), sentinel, kHalfTolerance);
  }
}

}  // namespace
}  // namespace maskfieldtest
