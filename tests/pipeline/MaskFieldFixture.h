#pragma once
// Shared set-up of the mask-field pass tests: the four programs, one quad,
// float pictures that go up as textures and come back from targets, and the
// extraction-plus-blur chain as the frame driver runs it.
#include <memory>
#include <utility>
#include <vector>

#include "gl/ScopedGuards.h"
#include "pipeline/MaskFieldPass.h"
#include "pipeline/StabilisationPass.h"
#include "tests/support/FloatPicture.h"
#include "tests/support/GLTest.h"

namespace maskfieldtest {

using testsupport::Picture;
using testsupport::Texel;

class MaskFieldFixture : public testsupport::GLTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Owned by the fixture and released after the test.
  const ffglex::RenderTarget& makeTarget(int width, int height, GLenum format = GL_RGBA16F);
  GLuint uploadFloat(const Picture& picture);
  GLuint uploadBytes(int width, int height, const std::vector<unsigned char>& texels);

  static Picture read(const ffglex::RenderTarget& target);
  static void fill(const ffglex::RenderTarget& target, Texel colour);

  // Extraction into one scratch target, horizontal blur into the other and
  // vertical blur back, at fieldWidth x fieldHeight; returns the result.
  Picture extractAndBlur(GLuint input, int fieldWidth, int fieldHeight, pipeline::Vec2 maxUV, float maskMode,
                         float lumaKey);

  pipeline::StabilisationProgram stabProgram;
  pipeline::MaskExtractionProgram maskProgram;
  pipeline::BlurProgram blurProgram;
  pipeline::MaskSmoothingProgram maskSmoothProgram;
  ffglex::FullscreenQuad quad;

 private:
  std::vector<std::unique_ptr<ffglex::RenderTarget>> targets;
  std::vector<GLuint> textures;
};

// The test binary is this header's only user, so its definitions stay here.

inline void MaskFieldFixture::SetUp() {
  testsupport::GLTest::SetUp();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(stabProgram.build(kStabFS));
  ASSERT_TRUE(maskProgram.build(kMaskFS));
  ASSERT_TRUE(blurProgram.build(kBlurFS));
  ASSERT_TRUE(maskSmoothProgram.build(kMaskSmoothFS));
  ASSERT_TRUE(quad.create());
}

inline void MaskFieldFixture::TearDown() {
  for (auto& target : targets) target->release();
  targets.clear();
  if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
  textures.clear();
  quad.release();
  stabProgram.release();
  maskProgram.release();
  blurProgram.release();
  maskSmoothProgram.release();
}

inline const ffglex::RenderTarget& MaskFieldFixture::makeTarget(int width, int height, GLenum format) {
  targets.push_back(std::make_unique<ffglex::RenderTarget>());
  EXPECT_TRUE(targets.back()->allocate(width, height, format));
  return *targets.back();
}

inline GLuint MaskFieldFixture::uploadFloat(const Picture& picture) {
  textures.push_back(testsupport::makeTextureRGBA32F(picture.width(), picture.height(), picture.texels()));
  return textures.back();
}

inline GLuint MaskFieldFixture::uploadBytes(int width, int height, const std::vector<unsigned char>& texels) {
  textures.push_back(testsupport::makeTextureRGBA8(width, height, texels));
  return textures.back();
}

inline Picture MaskFieldFixture::read(const ffglex::RenderTarget& target) {
  return Picture::fromTexels(
      target.getWidth(), target.getHeight(),
      testsupport::readFramebufferRGBA32F(target.framebufferName(), target.getWidth(), target.getHeight()));
}

inline void MaskFieldFixture::fill(const ffglex::RenderTarget& target, Texel colour) {
  ffglex::ScopedFramebufferBinding binding(target.framebufferName(), true);
  glViewport(0, 0, target.getWidth(), target.getHeight());
  glClearColor(colour.r, colour.g, colour.b, colour.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

inline Picture MaskFieldFixture::extractAndBlur(GLuint input, int fieldWidth, int fieldHeight, pipeline::Vec2 maxUV,
                                                float maskMode, float lumaKey) {
  const pipeline::Vec2 fieldTexel{1.0f / fieldWidth, 1.0f / fieldHeight};
  const ffglex::RenderTarget& scratch0 = makeTarget(fieldWidth, fieldHeight);
  const ffglex::RenderTarget& scratch1 = makeTarget(fieldWidth, fieldHeight);
  maskProgram.draw(quad, scratch0, {input, maxUV, fieldTexel, maskMode, lumaKey});
  blurProgram.draw(quad, scratch1, {scratch0.texture(), {fieldTexel.x, 0.0f}, 0.0f});
  blurProgram.draw(quad, scratch0, {scratch1.texture(), {0.0f, fieldTexel.y}, 1.0f});
  return read(scratch0);
}

}  // namespace maskfieldtest
