// Option parameters of the built module sent as fractions, as a host with a
// continuous control may send them: the frame must draw exactly as the option
// the value selects, in the framework's passes and in the effect's shader.
#include <cmath>
#include <cstring>
#include <vector>

#include "hostkit/HostFrame.h"
#include "hostkit/InputTexture.h"
#include "hostkit/OutputTarget.h"
#include "tests/host/ModuleFixture.h"
#include "tests/support/GLTest.h"

namespace moduletest {
namespace {

constexpr int kWidth = 48;
constexpr int kHeight = 32;

// An opaque disc on a transparent ground; its left half is too dark for the
// luma key, so the alpha mask and the luma key see different figures.
std::vector<float> figurePicture() {
  std::vector<float> picture;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float dx = x + 0.5f - kWidth / 2.0f;
      const float dy = y + 0.5f - kHeight / 2.0f;
      const bool inside = std::hypot(dx, dy) <= 12.0f;
      const float grey = dx < 0.0f ? 0.04f : 0.8f;
      picture.insert(picture.end(),
                     {inside ? grey : 0.0f, inside ? grey : 0.0f, inside ? grey : 0.0f, inside ? 1.0f : 0.0f});
    }
  }
  return picture;
}

std::uint32_t indexOf(const char* name) {
  const auto count = static_cast<std::uint32_t>(glowFigures().parameterCount());
  for (std::uint32_t index = 0; index < count; ++index) {
    if (std::strcmp(glowFigures().parameterName(index), name) == 0) return index;
  }
  ADD_FAILURE() << "no parameter " << name;
  return count;
}

// One frame of a fresh instance with `values` sent before it.
std::vector<float> drawWith(const std::vector<std::pair<const char*, float>>& values) {
  hostkit::InputTexture input;
  hostkit::OutputTarget output;
  EXPECT_TRUE(input.createFloat({kWidth, kHeight, kWidth, kHeight}, GL_RGBA32F, figurePicture()));
  EXPECT_TRUE(output.create(kWidth, kHeight, GL_RGBA32F));
  hostkit::PluginInstance instance = glowFigures().instantiate(HostViewport{0, 0, kWidth, kHeight});
  EXPECT_TRUE(instance);
  std::vector<float> picture;
  if (instance) {
    hostkit::FrameSettings settings;
    settings.hostTime = 1.0;
    for (const auto& [name, value] : values) settings.parameters.emplace_back(indexOf(name), value);
    hostkit::HostFrameInput frameInput({input.record()});
    EXPECT_EQ(hostkit::runHostFrame(glowFigures(), instance, frameInput, output, settings), FF_SUCCESS);
    picture = output.readFloat();
    glowFigures().deinstantiate(instance);
  }
  input.release();
  output.release();
  return picture;
}

using ModuleOptionFramesTest = testsupport::GLTest;

TEST_F(ModuleOptionFramesTest, AFractionDrawsAsTheOptionItSelects) {
  const struct {
    const char* name;
    float fraction;
    float selected;
  } cases[] = {
      {"Scope", 0.7f, 0.0f},         // Full Frame, not Person
      {"Mask_Source", 0.7f, 0.0f},   // the alpha mask, not the luma key
      {"Motion_Mode", 0.7f, 0.0f},   // no motion reveal
      {"Render_Scale", 1.7f, 1.0f},  // Full, not 75%
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> asSelected = drawWith({{c.name, c.selected}});
    const std::vector<float> asFraction = drawWith({{c.name, c.fraction}});
    ASSERT_EQ(asFraction.size(), asSelected.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < asSelected.size(); ++i) differing += asFraction[i] != asSelected[i];
    EXPECT_EQ(differing, 0u) << "channels that differ from the selected option's picture";
  }
}

}  // namespace
}  // namespace moduletest
