#pragma once
// Shared set-up of the mask-field pass tests: the four programs, one quad,
// float pictures that go up as textures and come back from targets, and the
// extraction-plus-blur chain as the frame driver runs it.
#include <memory>
#include <utility>
#include <vector>

#include "gl/ScopedGuards.h"
#include "pipeline/MaskFieldPasses.h"
#include "tests/support/GLTest.h"

namespace maskfieldtest {

struct Texel {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

// RGBA float texels, row 0 at the bottom (as GL stores and reads them).
class Picture {
 public:
  Picture(int width, int height, Texel fill = {});
  static Picture fromTexels(int width, int height, std::vector<float> texels);

  int width() const { return pictureWidth; }
  int height() const { return pictureHeight; }
  Texel at(int x, int y) const;
  void set(int x, int y, Texel texel);
  const std::vector<float>& texels() const { return data; }

 private:
  int pictureWidth;
  int pictureHeight;
  std::vector<float> data;
};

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
  Picture extractAndBlur(GLuint input, int fieldWidth, int fieldHeight, pipeline::Vec2 maxUV,
                         float maskMode, float lumaKey);

  ffglex::ShaderProgram stabProgram;
  ffglex::ShaderProgram maskProgram;
  ffglex::ShaderProgram blurProgram;
  ffglex::ShaderProgram maskSmoothProgram;
  ffglex::FullscreenQuad quad;

 private:
  std::vector<std::unique_ptr<ffglex::RenderTarget>> targets;
  std::vector<GLuint> textures;
};

// The test binary is this header's only user, so its definitions stay here.

inline Picture::Picture(int width, int height, Texel fill)
    : pictureWidth(width), pictureHeight(height), data(static_cast<size_t>(width) * height * 4) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) set(x, y, fill);
}

inline Picture Picture::fromTexels(int width, int height, std::vector<float> texels) {
  Picture picture(0, 0);
  picture.pictureWidth = width;
  picture.pictureHeight = height;
  picture.data = std::move(texels);
  return picture;
}

inline Texel Picture::at(int x, int y) const {
  const float* t = &data[(static_cast<size_t>(y) * pictureWidth + x) * 4];
  return {t[0], t[1], t[2], t[3]};
}

inline void Picture::set(int x, int y, Texel texel) {
  float* t = &data[(static_cast<size_t>(y) * pictureWidth + x) * 4];
  t[0] = texel.r;
  t[1] = texel.g;
  t[2] = texel.b;
  t[3] = texel.a;
}

inline void MaskFieldFixture::SetUp() {
  testsupport::GLTest::SetUp();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pipeline::buildFieldProgram(stabProgram, kStabFS));
  ASSERT_TRUE(pipeline::buildFieldProgram(maskProgram, kMaskFS));
  ASSERT_TRUE(pipeline::buildFieldProgram(blurProgram, kBlurFS));
  ASSERT_TRUE(pipeline::buildFieldProgram(maskSmoothProgram, kMaskSmoothFS));
  ASSERT_TRUE(quad.create());
}

inline void MaskFieldFixture::TearDown() {
  for (auto& target : targets) target->release();
  targets.clear();
  if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
  textures.clear();
  quad.release();
  for (ffglex::ShaderProgram* program : {&stabProgram, &maskProgram, &blurProgram, &maskSmoothProgram})
    program->release();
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
  return Picture::fromTexels(target.getWidth(), target.getHeight(),
                             testsupport::readFramebufferRGBA32F(target.framebufferName(), target.getWidth(),
                                                                 target.getHeight()));
}

inline void MaskFieldFixture::fill(const ffglex::RenderTarget& target, Texel colour) {
  ffglex::ScopedFramebufferBinding binding(target.framebufferName(), true);
  glViewport(0, 0, target.getWidth(), target.getHeight());
  glClearColor(colour.r, colour.g, colour.b, colour.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

inline Picture MaskFieldFixture::extractAndBlur(GLuint input, int fieldWidth, int fieldHeight,
                                                pipeline::Vec2 maxUV, float maskMode, float lumaKey) {
  const pipeline::Vec2 fieldTexel{1.0f / fieldWidth, 1.0f / fieldHeight};
  const ffglex::RenderTarget& scratch0 = makeTarget(fieldWidth, fieldHeight);
  const ffglex::RenderTarget& scratch1 = makeTarget(fieldWidth, fieldHeight);
  pipeline::drawMaskExtraction(maskProgram, quad, scratch0, input, maxUV, fieldTexel, maskMode, lumaKey);
  pipeline::drawBlur(blurProgram, quad, scratch1, scratch0.texture(), {fieldTexel.x, 0.0f}, 0.0f);
  pipeline::drawBlur(blurProgram, quad, scratch0, scratch1.texture(), {0.0f, fieldTexel.y}, 1.0f);
  return read(scratch0);
}

}  // namespace maskfieldtest
