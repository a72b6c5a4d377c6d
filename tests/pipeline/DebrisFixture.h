#pragma once
// Shared set-up of the debris pass tests: a debris system made at a small
// picture size, pieces written straight into its state textures, analysis
// fields and the effect's picture made from float pictures, and the state
// and output read back.
#include <array>
#include <memory>
#include <vector>

#include "gl/ScopedGuards.h"
#include "pipeline/BlitPass.h"
#include "pipeline/DebrisSystem.h"
#include "tests/pipeline/DebrisState.h"
#include "tests/support/FloatPicture.h"
#include "tests/support/GLTest.h"

namespace debristest {

using testsupport::Picture;
using testsupport::Texel;

class DebrisFixture : public testsupport::GLTest {
 protected:
  // The debris picture is kPictureWidth x kPictureHeight.
  static constexpr int kPictureWidth = 64;
  static constexpr int kPictureHeight = 32;

  void SetUp() override {
    testsupport::GLTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(quad.create());
    ASSERT_TRUE(debris.ensure(kPictureWidth, kPictureHeight));
  }

  void TearDown() override {
    debris.release();
    for (auto& target : targets) target->release();
    targets.clear();
    if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    textures.clear();
    copyProgram.release();
    quad.release();
  }

  void writePieces(const std::vector<Piece>& pieces) { debristest::writePieces(debris, pieces); }
  std::vector<Piece> readPieces() const { return debristest::readPieces(debris); }

  // The effect's picture of this frame (premultiplied), as the main pass would
  // have drawn it into the shared picture target.
  void setEffectPicture(const Picture& picture) {
    const GLuint source = upload(picture);
    copyInto(source, debris.fxPicture());
  }

  // A float texture owned by the fixture (analysis fields are 16-bit floats
  // in the plug-in; 32-bit here keeps exact values).
  GLuint upload(const Picture& picture) {
    textures.push_back(testsupport::makeTextureRGBA32F(picture.width(), picture.height(), picture.texels()));
    return textures.back();
  }

  const ffglex::RenderTarget& makeTarget(int width, int height, GLenum format = GL_RGBA32F) {
    targets.push_back(std::make_unique<ffglex::RenderTarget>());
    EXPECT_TRUE(targets.back()->allocate(width, height, format));
    return *targets.back();
  }

  static Picture read(const ffglex::RenderTarget& target) {
    return Picture::fromTexels(
        target.getWidth(), target.getHeight(),
        testsupport::readFramebufferRGBA32F(target.framebufferName(), target.getWidth(), target.getHeight()));
  }

  // Runs the piece renderer into `out` (a float target, so sums above 1 that
  // a mistake would leave are visible) with the viewport over all of it.
  Picture renderPieces(const ffglex::RenderTarget& out, int row, float lastDt = 1.0f / 60.0f) {
    {
      ffglex::ScopedFramebufferBinding binding(out.framebufferName(), true);
      debris.drawPieces(quad, row, lastDt, {0, 0, out.getWidth(), out.getHeight()});
    }
    return read(out);
  }

  pipeline::DebrisSystem debris;
  ffglex::FullscreenQuad quad;

 private:
  // Draws `source` over the whole of `target` with a plain copy program.
  void copyInto(GLuint source, const ffglex::RenderTarget& target) {
    if (!copyProgram.isReady()) {
      ASSERT_TRUE(pipeline::buildFieldProgram(copyProgram, kBlitFS));
    }
    ffglex::ScopedFramebufferBinding binding(target.framebufferName(), true);
    glViewport(0, 0, target.getWidth(), target.getHeight());
    pipeline::drawBlit(copyProgram, quad, source);
  }

  ffglex::ShaderProgram copyProgram{"test copy"};
  std::vector<std::unique_ptr<ffglex::RenderTarget>> targets;
  std::vector<GLuint> textures;
};

}  // namespace debristest
