// The analysis view on real GL: each view shows the channels it names, in
// the quarters it names, and keeps doing so after a warm-up draw and after
// its program goes and is built again.
#include <string>
#include <vector>

#include "gl/ScopedGuards.h"
#include "pipeline/AnalysisView.h"
#include "tests/support/FloatPicture.h"
#include "tests/support/GLTest.h"

// Named, so the helpers cannot meet another test file's in one batch.
namespace analysisviewpasstest {

using testsupport::Picture;
using testsupport::Texel;

constexpr int kSize = 8;  // the output; each quarter 4 x 4
// Coverage, its small blur, its large blur; motion. Every level differs, so a
// sampler read from the wrong unit or channel shows.
const Texel kMaskTexel{0.2f, 0.4f, 0.6f, 0.9f};
const Texel kMotionTexel{0.8f, 0.1f, 0.3f, 0.5f};

// The grey level expected in each quarter of the output.
struct Quarters {
  float topLeft, topRight, bottomLeft, bottomRight;
};

struct ViewCase {
  const char* name;
  pipeline::AnalysisView view;
  bool withMotion;
  Quarters expected;
};

const ViewCase kCases[] = {
    {"mask", pipeline::AnalysisView::Mask, true, {0.2f, 0.2f, 0.2f, 0.2f}},
    {"mask without motion", pipeline::AnalysisView::Mask, false, {0.2f, 0.2f, 0.2f, 0.2f}},
    {"fields", pipeline::AnalysisView::Fields, true, {0.2f, 0.4f, 0.6f, 0.8f}},
    {"fields without motion", pipeline::AnalysisView::Fields, false, {0.2f, 0.4f, 0.6f, 0.0f}},
};

class AnalysisViewPassTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(quad.create());
    ASSERT_TRUE(out.allocate(kSize, kSize, GL_RGBA32F));
    mask = upload(Picture(4, 4, kMaskTexel));
    motion = upload(Picture(4, 4, kMotionTexel));
  }

  void TearDown() override {
    pass.release();
    out.release();
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    quad.release();
  }

  GLuint upload(const Picture& picture) {
    textures.push_back(testsupport::makeTextureRGBA32F(picture.width(), picture.height(), picture.texels()));
    return textures.back();
  }

  Picture drawView(const ViewCase& c) {
    ffglex::ScopedFramebufferBinding binding(out.framebufferName(), true);
    glViewport(0, 0, kSize, kSize);
    pass.draw(quad, {mask, c.withMotion ? motion : 0u, c.view});
    return Picture::fromTexels(kSize, kSize, testsupport::readFramebufferRGBA32F(out.framebufferName(), kSize, kSize));
  }

  // Every case's picture, quarter by quarter: opaque grey at the expected level.
  void expectEveryCase(const std::string& when) {
    for (const ViewCase& c : kCases) {
      SCOPED_TRACE(when + ", " + c.name);
      const Picture picture = drawView(c);
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          const bool top = y >= kSize / 2;
          const bool right = x >= kSize / 2;
          const float level = top ? (right ? c.expected.topRight : c.expected.topLeft)
                                  : (right ? c.expected.bottomRight : c.expected.bottomLeft);
          const Texel t = picture.at(x, y);
          ASSERT_NEAR(t.r, level, 1e-6f) << x << "," << y;
          ASSERT_EQ(t.g, t.r) << x << "," << y;
          ASSERT_EQ(t.b, t.r) << x << "," << y;
          ASSERT_EQ(t.a, 1.0f) << x << "," << y;
        }
      }
    }
  }

  pipeline::AnalysisViewPass pass;
  ffglex::FullscreenQuad quad;
  ffglex::RenderTarget out;
  GLuint mask = 0;
  GLuint motion = 0;
  std::vector<GLuint> textures;
};

TEST_F(AnalysisViewPassTest, EachViewShowsItsChannelsAfterWarmUpAndRebuild) {
  ASSERT_TRUE(pass.build());
  expectEveryCase("first build");

  pipeline::ProgramWarmUp warm;
  pass.warmUp(warm, quad);
  warm.release();
  expectEveryCase("after a warm-up draw");

  pass.release();
  EXPECT_FALSE(pass.ready());
  ASSERT_TRUE(pass.build());
  expectEveryCase("built again");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace analysisviewpasstest
