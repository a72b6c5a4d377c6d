// The motion field in whole frames: drawn only while the effect's code reads
// it or a debris material is chosen (so debris raised mid-show is born from a
// trail as if the field had run all along), and started afresh when it
// comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/FXBase.h"
#include "hostkit/InputTexture.h"
#include "hostkit/OutputTarget.h"
#include "tests/driver/DriverFrameFixture.h"
#include "tests/pipeline/DebrisState.h"
#include "tests/support/GLTest.h"

namespace drivertest {
namespace {

using debristest::Piece;
using testsupport::Texel;

// The mask field blended over the input by Mix; no motion field.
const char* const kMaskOverInputFS = R"(
void main()
{
    vec2 uv0 = i_uv / maxUV;
    vec4 m = texture(maskField, uv0);
    fragColor = mix(srcPM(uv0), vec4(vec3(m.g, m.b, m.a) * m.r, m.r), Mix);
}
)";

// The same, with the motion trail in blue: its code reads the motion field.
const char* const kMotionOverInputFS = R"(
void main()
{
    vec2 uv0 = i_uv / maxUV;
    vec4 m = texture(maskField, uv0);
    fragColor = mix(srcPM(uv0), vec4(m.g, m.b, motionAt(uv0).r, 1.0) * m.r, Mix);
}
)";

class ReaderProbeEffect : public FXBase {
 public:
  explicit ReaderProbeEffect(const char* code) {
    RegisterRangeParam(ffglqs::MakeRangeParam("Mix", 1.0f, {0.0f, 1.0f}));
    SetupEffect(code, true, 0, 0);
  }
  void setParam(const char* name, float value) { FindParam(name)->SetValue(value); }
  const pipeline::FieldPipeline& fields() const { return Fields(); }
};

// A 16:9 layer: fields of 480 x 270.
constexpr int kLayerWidth = 160;
constexpr int kLayerHeight = 90;
constexpr int kInputWidth = 320;
constexpr int kInputHeight = 180;

// A soft-edged figure in front of a transparent background, its edge
// anti-aliased over about two texels, `frame` moving it to the right.
std::vector<std::uint8_t> movingFigure(int frame, int width = kInputWidth, int height = kInputHeight) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  const float centreX = width * (0.3f + 0.012f * frame);
  const float centreY = height * 0.5f;
  const float radius = height * 0.3f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float d = std::hypot(x + 0.5f - centreX, (y + 0.5f - centreY) * 1.4f);
      const float alpha = std::clamp((radius - d) / 2.0f + 0.5f, 0.0f, 1.0f);
      const float shade = 0.5f + 0.4f * std::sin(x * 0.05f + frame * 0.3f) * std::cos(y * 0.04f);
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(std::lround(255.0f * alpha * shade));
      p[1] = static_cast<std::uint8_t>(std::lround(255.0f * alpha * 0.6f));
      p[2] = static_cast<std::uint8_t>(std::lround(255.0f * alpha * (1.0f - shade)));
      p[3] = static_cast<std::uint8_t>(std::lround(255.0f * alpha));
    }
  }
  return pixels;
}

// One effect instance with its own host output.
struct Instance {
  explicit Instance(const char* code) : effect(std::make_unique<ReaderProbeEffect>(code)) {}

  bool create() {
    return effect->SetUpGL(HostViewport{0, 0, kLayerWidth, kLayerHeight}) == FF_SUCCESS &&
           output.create(kLayerWidth, kLayerHeight, GL_RGBA32F);
  }
  void release() {
    effect->ReleaseGL();
    output.release();
  }
  FFResult frame(const hostkit::InputTexture& input, double time) {
    HostTexture texture = input.record();
    HostTexture* pointers[1] = {&texture};
    effect->SetHostTime(time);
    output.bindAsHostOutput();
    const FFResult result = effect->ProcessFrame(FrameInput{1, pointers});
    glFinish();
    return result;
  }

  std::unique_ptr<ReaderProbeEffect> effect;
  hostkit::OutputTarget output;
};

class MotionFieldReadersTest : public testsupport::GLTest {
 protected:
  void TearDown() override {
    for (auto& instance : instances) instance->release();
    for (auto& input : inputs) input->release();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  Instance& makeInstance(const char* code) {
    instances.push_back(std::make_unique<Instance>(code));
    EXPECT_TRUE(instances.back()->create());
    return *instances.back();
  }

  // The frames' pictures, made once per test.
  const hostkit::InputTexture& figureAt(int frame, int width = kInputWidth, int height = kInputHeight) {
    inputs.push_back(std::make_unique<hostkit::InputTexture>());
    const hostkit::TextureLayout layout{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                        static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    EXPECT_TRUE(inputs.back()->createRGBA8(layout, movingFigure(frame, width, height)));
    return *inputs.back();
  }

  static double timeOf(int frame) { return 10.0 + frame / 60.0; }

  std::vector<std::unique_ptr<Instance>> instances;
  std::vector<std::unique_ptr<hostkit::InputTexture>> inputs;
};

TEST_F(MotionFieldReadersTest, MotionPassRunsOnlyWhileTheEffectReadsItOrADebrisMaterialIsChosen) {
  struct Step {
    const char* what;
    float material;  // 0 None, 9 Sparks
    float debris;    // "Debris" amount; 0 is off
    bool runs;
  };
  Instance& plain = makeInstance(kMaskOverInputFS);
  Instance& reader = makeInstance(kMotionOverInputFS);
  int frame = 0;
  for (const Step step : {Step{"no material", 0.0f, 1.0f, false}, Step{"material, no debris", 9.0f, 0.0f, true},
                          Step{"debris on", 9.0f, 1.0f, true}, Step{"no material again", 0.0f, 1.0f, false}}) {
    for (Instance* instance : {&plain, &reader}) {
      instance->effect->setParam("Material", step.material);
      instance->effect->setParam("Debris", step.debris);
    }
    for (int i = 0; i < 3; ++i, ++frame) {
      const int plainIndex = plain.effect->fields().motionPass.history().index;
      const int readerIndex = reader.effect->fields().motionPass.history().index;
      const hostkit::InputTexture& input = figureAt(frame);
      ASSERT_EQ(plain.frame(input, timeOf(frame)), FF_SUCCESS);
      ASSERT_EQ(reader.frame(input, timeOf(frame)), FF_SUCCESS);
      // A pass that draws flips its pair.
      EXPECT_EQ(plain.effect->fields().motionPass.history().index != plainIndex, step.runs) << step.what;
      EXPECT_EQ(plain.effect->fields().motionPass.isActive(), step.runs) << step.what;
      EXPECT_NE(reader.effect->fields().motionPass.history().index, readerIndex) << step.what;
    }
  }
}

TEST_F(MotionFieldReadersTest, MotionFieldAfterAPauseStartsLikeAFreshInstance) {
  // The plain effect's motion field runs for its debris only. It builds a
  // trail, pauses while no material is chosen and the figure moves on, and
  // comes back: its field must equal that of an instance starting at that
  // frame, not carry the trail or read the luma from before the pause as
  // this frame's change.
  // No edge stabilisation, whose own history would make the two lumas differ.
  Instance& paused = makeInstance(kMaskOverInputFS);
  paused.effect->setParam("Debris", 1.0f);
  paused.effect->setParam("Edge_Smooth", 0.0f);
  int frame = 0;
  for (const float material : {9.0f, 0.0f}) {
    paused.effect->setParam("Material", material);
    for (int i = 0; i < 5; ++i, ++frame) ASSERT_EQ(paused.frame(figureAt(frame), timeOf(frame)), FF_SUCCESS);
  }
  Instance& fresh = makeInstance(kMaskOverInputFS);
  fresh.effect->setParam("Debris", 1.0f);
  fresh.effect->setParam("Edge_Smooth", 0.0f);
  for (Instance* instance : {&paused, &fresh}) instance->effect->setParam("Material", 9.0f);

  for (int i = 0; i < 4; ++i, ++frame) {
    const hostkit::InputTexture& input = figureAt(frame);
    for (Instance* instance : {&paused, &fresh}) ASSERT_EQ(instance->frame(input, timeOf(frame)), FF_SUCCESS);
    const std::vector<float> back = readTarget(paused.effect->fields().motionPass.history().newest());
    const std::vector<float> started = readTarget(fresh.effect->fields().motionPass.history().newest());
    // Trail, change and luma: the same as a fresh start (no motion during the warm-up).
    float largest = 0.0f;
    for (std::size_t t = 0; t < back.size(); ++t) largest = std::max(largest, std::fabs(back[t] - started[t]));
    EXPECT_LE(largest, 1e-3f) << "frame " << i << " back";
  }
}

TEST_F(MotionFieldReadersTest, DebrisSwitchedOnMidShowIsBornAsIfTheMotionFieldHadRunAllAlong) {
  // Both effects draw the mask's coverage as their alpha, so their debris
  // sees the same picture; the reader's code reads the motion field, so its
  // motion pass has run from the first frame whatever else happens. With the
  // material chosen from the start, "Debris" is raised at frame 30: from then
  // on the plain effect's pieces must be the reader's, births in the first
  // debris frames included.
  constexpr int kDebrisFrame = 30;
  Instance& plain = makeInstance(kMaskOverInputFS);
  Instance& reader = makeInstance(kMotionOverInputFS);
  for (Instance* instance : {&plain, &reader}) instance->effect->setParam("Material", 9.0f);  // Sparks
  int alive = 0;
  for (int frame = 0; frame <= 40; ++frame) {
    const hostkit::InputTexture& input = figureAt(frame);
    for (Instance* instance : {&plain, &reader}) {
      instance->effect->setParam("Debris", frame >= kDebrisFrame ? 1.0f : 0.0f);
      ASSERT_EQ(instance->frame(input, timeOf(frame)), FF_SUCCESS);
    }
    if (frame != kDebrisFrame + 1 && frame != kDebrisFrame + 2 && frame != 40) continue;
    const std::vector<Piece> plainPieces = debristest::readPieces(plain.effect->fields().debris);
    const std::vector<Piece> readerPieces = debristest::readPieces(reader.effect->fields().debris);
    for (int i = 0; i < pipeline::kDebrisPieces; ++i) {
      const Piece& a = plainPieces[i];
      const Piece& b = readerPieces[i];
      ASSERT_EQ(a.s1.r > 0.0f, b.s1.r > 0.0f) << "frame " << frame << ", piece " << i << " alive in one only";
      if (b.s1.r <= 0.0f) continue;
      if (frame == kDebrisFrame + 1) ++alive;
      const Texel* plainTexels[] = {&a.s0, &a.s1, &a.s2, &a.s3};
      const Texel* readerTexels[] = {&b.s0, &b.s1, &b.s2, &b.s3};
      for (int stage = 0; stage < pipeline::kDebrisStages; ++stage) {
        EXPECT_NEAR(plainTexels[stage]->r, readerTexels[stage]->r, 1e-4f) << "frame " << frame << ", piece " << i;
        EXPECT_NEAR(plainTexels[stage]->g, readerTexels[stage]->g, 1e-4f) << "frame " << frame << ", piece " << i;
        EXPECT_NEAR(plainTexels[stage]->b, readerTexels[stage]->b, 1e-4f) << "frame " << frame << ", piece " << i;
        EXPECT_NEAR(plainTexels[stage]->a, readerTexels[stage]->a, 1e-4f) << "frame " << frame << ", piece " << i;
      }
    }
  }
  EXPECT_GT(alive, 0) << "no piece was born in the first two debris frames";
}

}  // namespace
}  // namespace drivertest
