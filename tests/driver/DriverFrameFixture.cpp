/*
 * Drives an effect through whole frames on a GL context and offers checks for the texels that come
 * out. SetUp builds a new effect and a float output, and the input makers upload pictures that the
 * fixture keeps until it is torn down. The renderFrame calls advance one shared host time by a
 * sixtieth of a second, bind the output and run ProcessFrame. They wait for GL to finish before
 * they return.
 */
#include "tests/driver/DriverFrameFixture.h"

#include <cmath>
#include <string>

namespace drivertest {

// Components must lie in 0 to 1, because the rounded value is narrowed to a byte: 0.4 * 255 gives
// 102.
std::vector<std::uint8_t> solidPicture(int width, int height, Rgba colour) {
  auto byte = [](float value) { return static_cast<std::uint8_t>(std::lround(value * 255.0f)); };
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < width * height; ++i)
    pixels.insert(pixels.end(), {byte(colour.r), byte(colour.g), byte(colour.b), byte(colour.a)});
  return pixels;
}

void DriverFrameTest::SetUp() {
  GLTest::SetUp();
  effect = std::make_unique<DriverTestEffect>(services());
  ASSERT_EQ(effect->SetUpGL(HostViewport{0, 0, kWidth, kHeight}), FF_SUCCESS);
  ASSERT_TRUE(output.create(kWidth, kHeight, GL_RGBA32F));
}

void DriverFrameTest::TearDown() {
  // SetUp can stop at a failed assertion before everything exists, and a test may replace the
  // effect, hence the null check.
  if (effect) effect->ReleaseGL();
  for (auto& input : inputs) input->release();
  output.release();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A hardware size of 0 means the same size as the picture; other values give a texture whose size
// differs from the picture inside it.
const hostkit::InputTexture& DriverFrameTest::makeInput(const std::vector<std::uint8_t>& pixels, int width, int height,
                                                        int hardwareWidth, int hardwareHeight) {
  auto input = std::make_unique<hostkit::InputTexture>();
  const hostkit::TextureLayout layout{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                      static_cast<std::uint32_t>(hardwareWidth ? hardwareWidth : width),
                                      static_cast<std::uint32_t>(hardwareHeight ? hardwareHeight : height)};
  EXPECT_TRUE(input->createRGBA8(layout, pixels));
  inputs.push_back(std::move(input));
  // The reference stays valid when more inputs are added: a growing vector moves the unique_ptrs,
  // not the textures they own.
  return *inputs.back();
}

const hostkit::InputTexture& DriverFrameTest::makeFloatInput(const std::vector<float>& pixels, int width, int height) {
  auto input = std::make_unique<hostkit::InputTexture>();
  const hostkit::TextureLayout layout{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                      static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  EXPECT_TRUE(input->createFloat(layout, GL_RGBA32F, pixels));
  inputs.push_back(std::move(input));
  return *inputs.back();
}

FFResult DriverFrameTest::renderFrame(const hostkit::InputTexture& input) {
  hostTime += 1.0 / 60.0;
  return renderFrameAt(input, hostTime);
}

FFResult DriverFrameTest::renderFrame(const FrameInput& record) {
  hostTime += 1.0 / 60.0;
  return renderFrameAt(record, hostTime);
}

// Leaves hostTime alone, so a later renderFrame goes on from the fixture's own time and not from
// the one given here.
FFResult DriverFrameTest::renderFrameAt(const hostkit::InputTexture& input, double time) {
  HostTexture texture = input.record();
  // The texture record and the pointer array live on this stack frame, just long enough for the
  // call.
  HostTexture* pointers[1] = {&texture};
  const FrameInput record{1, pointers};
  return renderFrameAt(record, time);
}

FFResult DriverFrameTest::renderFrameAt(const FrameInput& record, double time) {
  effect->SetHostTime(time);
  // The time is set and the output bound before ProcessFrame, which draws into the framebuffer the
  // host has bound.
  output.bindAsHostOutput();
  const FFResult result = effect->ProcessFrame(record);
  glFinish();
  return result;
}

FFResult DriverFrameTest::renderFrameInto(const hostkit::OutputTarget& target, const hostkit::InputTexture& input) {
  HostTexture texture = input.record();
  HostTexture* pointers[1] = {&texture};
  // Advances the same clock as renderFrame, so frames into another target can be mixed with
  // ordinary ones without time standing still or running back.
  effect->SetHostTime(hostTime += 1.0 / 60.0);
  target.bindAsHostOutput();
  const FFResult result = effect->ProcessFrame(FrameInput{1, pointers});
  glFinish();
  return result;
}

::testing::AssertionResult isFinitePremultiplied(const std::vector<float>& texels) {
  // An incomplete last texel is skipped, and an empty list passes.
  for (std::size_t i = 0; i + 3 < texels.size(); i += 4) {
    const float a = texels[i + 3];
    bool good = std::isfinite(a) && a >= 0.0f && a <= 1.0f;
    for (std::size_t c = 0; c < 3; ++c) {
      const float value = texels[i + c];
      // Premultiplied colour cannot exceed its alpha; 1e-6 absorbs rounding. With alpha 0.5, a
      // value of 0.51 fails.
      good = good && std::isfinite(value) && value >= 0.0f && value <= a + 1e-6f;
    }
    if (!good) {
      return ::testing::AssertionFailure() << "texel " << i / 4 << " = (" << texels[i] << ", " << texels[i + 1] << ", "
                                           << texels[i + 2] << ", " << a << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

bool allFinite(const std::vector<float>& texels) {
  for (float value : texels)
    if (!std::isfinite(value)) return false;
  return true;
}

std::vector<float> readTarget(const ffglex::RenderTarget& target) {
  return testsupport::readFramebufferRGBA32F(target.framebufferName(), target.getWidth(), target.getHeight());
}

}  // namespace drivertest
