// The stabilisation texel for texel and in the compact layout against the
// full layout read through the sampler: the mask extraction and the motion
// pass reading each must give the same fields, frame after frame, for inputs
// at four and eight texels per field texel, at ratios that are not whole,
// with a padded input texture and below four texels per field texel; when the
// compact layout takes over from the full one it carries the history on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "pipeline/FrameDecisions.h"
#include "pipeline/MotionFieldPass.h"
#include "tests/pipeline/MaskFieldFixture.h"

namespace maskfieldtest {
namespace {

struct LayoutCase {
  const char* name;
  pipeline::Size hardware;  // the input texture
  pipeline::Size visible;   // the picture in it
  pipeline::Size full;      // the full stabilised layout
  pipeline::Size field;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

const LayoutCase kLayoutCases[] = {
    {"FourTexelsPerFieldTexel", {1920, 64}, {1920, 64}, {1920, 64}, {480, 16}},
    {"EightTexelsPerFieldTexel", {3840, 128}, {3840, 128}, {3840, 128}, {480, 16}},
    {"PaddedInputAtAnUnevenRatio", {2560, 128}, {2500, 97}, {2560, 128}, {480, 19}},
    {"FewerThanFourTexelsPerFieldTexel", {1000, 40}, {1000, 40}, {1000, 40}, {480, 19}},
};

// Premultiplied 8-bit texels; every sixth is nearly transparent, so the
// stabilisation's keep-the-old-colour branch runs as well.
std::vector<unsigned char> randomPicture(pipeline::Size size, std::mt19937& random) {
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4);
  std::uniform_int_distribution<int> alphaByte(0, 255);
  for (int i = 0; i < size.width * size.height; ++i) {
    const int alpha = (random() % 6 == 0) ? static_cast<int>(random() % 5) : alphaByte(random);
    std::uniform_int_distribution<int> colourByte(0, alpha);
    for (int channel = 0; channel < 3; ++channel) bytes.push_back(static_cast<unsigned char>(colourByte(random)));
    bytes.push_back(static_cast<unsigned char>(alpha));
  }
  return bytes;
}

class CompactStabilisation : public MaskFieldFixture, public testing::WithParamInterface<LayoutCase> {
 protected:
  void SetUp() override {
    MaskFieldFixture::SetUp();
    if (HasFatalFailure()) return;
    for (pipeline::StabilisationPass* pass : {&fullPass, &switchingPass})
      ASSERT_TRUE(pass->build(kStabFS));
    ASSERT_TRUE(switchingPass.ensureTexelProgram());
    ASSERT_TRUE(switchingPass.ensureCompactProgram());
    ASSERT_TRUE(compactMaskProgram.build(pipeline::compactMaskSource()));
    ASSERT_TRUE(motionProgram.build(kMotionFS));
    ASSERT_TRUE(compactMotionProgram.build(pipeline::compactMotionSource()));
  }
  void TearDown() override {
    fullPass.release();
    switchingPass.release();
    compactMaskProgram.release();
    motionProgram.release();
    compactMotionProgram.release();
    MaskFieldFixture::TearDown();
  }

  // One motion draw against a flat previous field: this frame's luma lands in b.
  Picture motionFrom(const pipeline::StabilisationPass& pass, bool compact, const LayoutCase& c) {
    const ffglex::RenderTarget& previous = makeTarget(c.field.width, c.field.height);
    fill(previous, {0.3f, 0.0f, 0.5f, 1.0f});
    const ffglex::RenderTarget& out = makeTarget(c.field.width, c.field.height);
    const pipeline::MotionInputs inputs{compact ? pass.compactLayout().newest().texture() : pass.fullLayout().newest().texture(),
                                        previous.texture(),
                                        maxUV(c),
                                        fieldTexel(c),
                                        0.5f,
                                        0.9f,
                                        1.0f};
    if (compact)
      compactMotionProgram.drawCompact(quad, out, inputs, c.full);
    else
      motionProgram.draw(quad, out, inputs);
    return read(out);
  }

  Picture extractFull(const LayoutCase& c) {
    const ffglex::RenderTarget& out = makeTarget(c.field.width, c.field.height);
    maskProgram.draw(quad, out, {fullPass.fullLayout().newest().texture(), maxUV(c), fieldTexel(c), 0.0f, 0.12f});
    return read(out);
  }
  Picture extractFrom(const pipeline::StabilisationPass& pass, const LayoutCase& c) {
    const ffglex::RenderTarget& out = makeTarget(c.field.width, c.field.height);
    if (pass.lastDrewCompact()) {
      compactMaskProgram.drawCompact(
          quad, out, {pass.compactLayout().newest().texture(), maxUV(c), fieldTexel(c), 0.0f, 0.12f}, c.full);
    } else {
      maskProgram.draw(quad, out, {pass.fullLayout().newest().texture(), maxUV(c), fieldTexel(c), 0.0f, 0.12f});
    }
    return read(out);
  }

  static pipeline::Vec2 maxUV(const LayoutCase& c) {
    return {static_cast<float>(c.visible.width) / static_cast<float>(c.hardware.width),
            static_cast<float>(c.visible.height) / static_cast<float>(c.hardware.height)};
  }
  static pipeline::Vec2 fieldTexel(const LayoutCase& c) {
    return {1.0f / static_cast<float>(c.field.width), 1.0f / static_cast<float>(c.field.height)};
  }

  pipeline::StabilisationPass fullPass;
  pipeline::StabilisationPass switchingPass;
  // The compact form of the fixture's extraction.
  pipeline::MaskExtractionProgram compactMaskProgram{"mask, compact input"};
  // The motion pass's two texts, drawn against a previous field of the test's own.
  pipeline::MotionProgram motionProgram{"motion"};
  pipeline::MotionProgram compactMotionProgram{"motion, compact input"};
};

// Largest difference of any channel of any texel.
float largestDifference(const Picture& a, const Picture& b) {
  float largest = 0.0f;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const Texel p = a.at(x, y);
      const Texel q = b.at(x, y);
      largest =
          std::max({largest, std::fabs(p.r - q.r), std::fabs(p.g - q.g), std::fabs(p.b - q.b), std::fabs(p.a - q.a)});
    }
  }
  return largest;
}

// The reference pass reads the input filtered at texel centres. The other
// runs the full layout texel for texel on frames 0 and 1 and switches to the
// compact layout from frame 2 (its first frame reads the full layout's
// history); both are followed through the mask extraction. Small alpha changes are
// blended with the history (amin 0.3), so a lost or misplaced history shows.
TEST_P(CompactStabilisation, MaskFieldMatchesTheFullLayoutAcrossTheSwitch) {
  const LayoutCase& c = GetParam();
  std::mt19937 random(17);
  const std::vector<unsigned char> base = randomPicture(c.hardware, random);
  ASSERT_TRUE(fullPass.ensure(c.full.width, c.full.height));
  ASSERT_TRUE(switchingPass.ensure(c.full.width, c.full.height));
  ASSERT_TRUE(switchingPass.ensureCompact(c.field));
  constexpr int kFrames = 6;
  for (int frame = 0; frame < kFrames; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // Mostly the same picture with small alpha steps, some texels jumping.
    std::vector<unsigned char> bytes = base;
    for (std::size_t i = 3; i < bytes.size(); i += 4) {
      const int step = (random() % 9 == 0) ? 120 : static_cast<int>(random() % 7);
      bytes[i] = static_cast<unsigned char>(std::min(255, bytes[i] + step));
    }
    const GLuint input = uploadBytes(c.hardware.width, c.hardware.height, bytes);
    fullPass.draw(quad, {input, 0.3f, false});
    if (frame < 2)
      switchingPass.draw(quad, {input, 0.3f, true});
    else
      switchingPass.drawCompact(quad, {input, 0.3f, fieldTexel(c), maxUV(c), c.full});
    ASSERT_EQ(switchingPass.lastDrewCompact(), frame >= 2);
    const Picture expected = extractFull(c);
    const Picture actual = extractFrom(switchingPass, c);
    // Both read the same texels with the same weights; only the sampler's
    // rounding of a weight may differ.
    EXPECT_LE(largestDifference(expected, actual), 1.0f / 255.0f);
    // The motion field takes its taps where the mask does.
    EXPECT_LE(largestDifference(motionFrom(fullPass, false, c), motionFrom(switchingPass, frame >= 2, c)),
              1.0f / 255.0f);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// The compact slots stand for other texels once the input changes size: the
// history restarts (the frame equals a cold pass) instead of blending texels
// that do not belong together.
TEST_P(CompactStabilisation, AnInputOfAnotherSizeRestartsTheCompactHistory) {
  const LayoutCase& c = GetParam();
  LayoutCase wider = c;
  wider.hardware.width += 64;
  wider.visible.width += 64;
  wider.full.width += 64;
  std::mt19937 random(5);
  ASSERT_TRUE(switchingPass.ensureCompact(c.field));
  for (int frame = 0; frame < 3; ++frame) {
    const GLuint input = uploadBytes(c.hardware.width, c.hardware.height, randomPicture(c.hardware, random));
    switchingPass.drawCompact(quad, {input, 0.3f, fieldTexel(c), maxUV(c), c.full});
  }
  const GLuint input = uploadBytes(wider.hardware.width, wider.hardware.height, randomPicture(wider.hardware, random));
  switchingPass.drawCompact(quad, {input, 0.3f, fieldTexel(wider), maxUV(wider), wider.full});
  // A pass without history takes the new picture as it is.
  ASSERT_TRUE(fullPass.ensure(wider.full.width, wider.full.height));
  fullPass.draw(quad, {input, 0.3f, false});
  const ffglex::RenderTarget& expected = makeTarget(wider.field.width, wider.field.height);
  maskProgram.draw(quad, expected,
                   {fullPass.fullLayout().newest().texture(), maxUV(wider), fieldTexel(wider), 0.0f, 0.12f});
  EXPECT_LE(largestDifference(read(expected), extractFrom(switchingPass, wider)), 1.0f / 255.0f);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CompactStabilisation, testing::ValuesIn(kLayoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace maskfieldtest
