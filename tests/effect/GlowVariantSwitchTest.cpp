// Settings that change from one frame to the next change the main program's
// variant with them: every frame of an instance whose Studio_3D, Volume_3D
// and Mix switch each frame equals the same frame of a reference instance
// (FX_REFERENCE_PATH: the general program, filled with each frame's uniforms
// by the host-side code) that had those settings from the start. The three
// touch only the main program, so both instances hold the same fields; the
// hue moves every frame, so a variant drawn with another frame's uniforms
// would show.
//
// A binary of its own: the relief's noise moves with the frame clock, which
// here follows the host's time (FX_DEMO_CLOCK, read once per process at its
// first frame), so instances made one after the other animate alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/effect/GlowHost.h"

namespace glowtest {
namespace {

const bool kClockFollowsHostTime = [] { return setenv("FX_DEMO_CLOCK", "1", 1) == 0; }();

constexpr int kSwitchWidth = 96;
constexpr int kSwitchHeight = 24;

struct Looks {
  const char* name;
  float studio3D;
  float volume3D;
  float mix;
};

const Looks kLooks[] = {
    {"defaults", 0.0f, 0.0f, 1.0f}, {"Studio_3D", 0.7f, 0.0f, 1.0f}, {"Volume_3D", 0.0f, 0.6f, 1.0f},
    {"Mix", 0.0f, 0.0f, 0.5f},      {"all three", 0.7f, 0.6f, 0.5f},
};
constexpr std::size_t kLookCount = std::size(kLooks);

// The general program blends with Mix even at 1, where the variant leaves
// the blend out: mix(x, y, 1.0) may differ from y by a rounding.
constexpr float kRounding = 1e-6f;

float largestDifference(const Picture& a, const Picture& b) {
  if (a.size() != b.size()) return 1.0f;
  float largest = 0.0f;
  for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

void apply(GlowRig& rig, const Looks& looks) {
  rig.set(kStudio3D, looks.studio3D);
  rig.set(kVolume3D, looks.volume3D);
  rig.set(kMix, looks.mix);
}

TEST_F(GlowModuleTest, AFrameAfterASwitchEqualsThatFrameOfAnInstanceWithThoseSettingsThroughout) {
  ASSERT_TRUE(kClockFollowsHostTime);
  GlowRig switching(kSwitchWidth, kSwitchHeight);
  ASSERT_TRUE(switching.ok());
  std::array<std::unique_ptr<GlowRig>, kLookCount> steady;
  setenv("FX_REFERENCE_PATH", "1", 1);
  for (std::size_t look = 0; look < kLookCount; ++look) {
    steady[look] = std::make_unique<GlowRig>(kSwitchWidth, kSwitchHeight);
    apply(*steady[look], kLooks[look]);
  }
  unsetenv("FX_REFERENCE_PATH");
  for (const auto& rig : steady) ASSERT_TRUE(rig->ok());

  const float colour[3] = {0.9f, 0.6f, 0.3f};
  for (int frame = 0; frame < 2 * static_cast<int>(kLookCount); ++frame) {
    const std::size_t look = static_cast<std::size_t>(frame) % kLookCount;
    // A figure that moves, so the relief's light follows a body velocity.
    const Picture figure = discPicture(kSwitchWidth, kSwitchHeight, 30.0f + 3.0f * frame, 12.0f, 9.0f, colour);
    const float hue = 0.07f * static_cast<float>(frame);
    apply(switching, kLooks[look]);
    for (GlowRig* rig :
         {&switching, steady[0].get(), steady[1].get(), steady[2].get(), steady[3].get(), steady[4].get()}) {
      ASSERT_TRUE(rig->setInput(figure));
      rig->set(kHue, hue);
      rig->frames(1);
    }
    EXPECT_LE(largestDifference(switching.read(), steady[look]->read()), kRounding)
        << "frame " << frame << ", " << kLooks[look].name;
  }
  // The looks do differ, or the comparison above would prove nothing.
  for (std::size_t look = 1; look < kLookCount; ++look)
    EXPECT_NE(steady[look]->read(), steady[0]->read()) << kLooks[look].name;
}

}  // namespace
}  // namespace glowtest
