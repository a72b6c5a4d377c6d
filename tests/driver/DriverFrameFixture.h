#pragma once
// One effect instance on the shared headless context, a host framebuffer to
// draw into, and host frames with a clock that advances 1/60 s per frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "hostkit/InputTexture.h"
#include "hostkit/OutputTarget.h"
#include "tests/driver/DriverTestEffect.h"
#include "tests/support/GLTest.h"

namespace drivertest {

// The plug-in viewport and the host output: wide and short, so the analysis
// fields stay small (480 x 120) and frames stay quick on a software rasteriser.
constexpr int kWidth = 32;
constexpr int kHeight = 8;

struct Rgba {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// Premultiplied RGBA8 texels of one colour.
std::vector<std::uint8_t> solidPicture(int width, int height, Rgba colour);

class DriverFrameTest : public testsupport::GLTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The services of the fixture's effect; none unless a fixture says.
  virtual DriverServices services() const { return {}; }

  // An input texture owned by the fixture; `hardware` sizes may exceed the picture.
  const hostkit::InputTexture& makeInput(const std::vector<std::uint8_t>& pixels, int width = kWidth,
                                         int height = kHeight, int hardwareWidth = 0, int hardwareHeight = 0);
  // The same from float texels (GL_RGBA32F), for pictures an 8-bit input cannot carry.
  const hostkit::InputTexture& makeFloatInput(const std::vector<float>& pixels, int width = kWidth,
                                              int height = kHeight);

  // Binds the output as the host's framebuffer with its whole viewport,
  // advances the host clock by 1/60 s and runs one frame.
  FFResult renderFrame(const hostkit::InputTexture& input);
  FFResult renderFrame(const FrameInput& record);
  // The same with the host time given as it is (the fixture's clock stays).
  FFResult renderFrameAt(const hostkit::InputTexture& input, double time);
  FFResult renderFrameAt(const FrameInput& record, double time);
  // One frame (clock advanced) into another host output than the fixture's.
  FFResult renderFrameInto(const hostkit::OutputTarget& target, const hostkit::InputTexture& input);

  std::vector<float> readOutput() const { return output.readFloat(); }

  std::unique_ptr<DriverTestEffect> effect;
  hostkit::OutputTarget output;
  double hostTime = 10.0;

 private:
  std::vector<std::unique_ptr<hostkit::InputTexture>> inputs;
};

// Every channel finite, colour within [0, alpha] and alpha within [0, 1].
::testing::AssertionResult isFinitePremultiplied(const std::vector<float>& texels);

// All channels of a float read-back finite.
bool allFinite(const std::vector<float>& texels);

// A render target's colour read back as floats.
std::vector<float> readTarget(const ffglex::RenderTarget& target);

}  // namespace drivertest
