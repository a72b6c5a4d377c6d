// Layers far taller than wide, whose fields would grow to tens of thousands
// of rows: strips a few pixels wide, a layer with no width. Each frame
// succeeds, the fields stop at four times their width (1920 rows) within the
// driver and keep the layer's aspect as far as that allows (a layer with no
// area makes none), and no frame leaves a GL error in the host's context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "tests/driver/DriverFrameFixture.h"

namespace drivertest {
namespace {

struct LayerCase {
  const char* name;
  int viewportWidth;
  int viewportHeight;
};

std::ostream& operator<<(std::ostream& out, const LayerCase& c) { return out << c.name; }

class TallLayerTest : public DriverFrameTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(TallLayerTest, RendersWithFieldsTheDriverCanHoldAndLeavesNoGLError) {
  const LayerCase& c = GetParam();
  GLint maxTextureSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
  while (glGetError() != GL_NO_ERROR) {
  }

  const int outputWidth = std::max(1, c.viewportWidth);
  hostkit::OutputTarget layer;
  ASSERT_TRUE(layer.create(outputWidth, c.viewportHeight));
  const HostViewport viewport{0, 0, static_cast<std::uint32_t>(c.viewportWidth),
                              static_cast<std::uint32_t>(c.viewportHeight)};
  ASSERT_EQ(effect->ResizeViewport(viewport), FF_SUCCESS);
  const hostkit::InputTexture& input =
      makeInput(solidPicture(outputWidth, c.viewportHeight, {0.5f, 0.5f, 0.5f, 1.0f}), outputWidth, c.viewportHeight);
  HostTexture texture = input.record();
  HostTexture* pointers[1] = {&texture};

  const int fieldWidthBefore = effect->fields().fieldWidth;
  // One frame: fields this tall are slow on a software rasteriser.
  effect->SetHostTime(hostTime += 1.0 / 60.0);
  layer.bindAsHostOutput(viewport);
  EXPECT_EQ(effect->ProcessFrame(FrameInput{1, pointers}), FF_SUCCESS);
  glFinish();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  const pipeline::FieldPipeline& fields = effect->fields();
  EXPECT_LE(fields.fieldHeight, std::min(4 * pipeline::kFieldWidth, maxTextureSize));
  EXPECT_LE(fields.fieldWidth, maxTextureSize);
  if (c.viewportWidth == 0) {
    EXPECT_EQ(fields.fieldWidth, fieldWidthBefore) << "no fields of its own for a layer with no area";
  } else {
    EXPECT_GE(fields.fieldWidth, 1);
    // Within a texel of the layer's aspect.
    const double expectedWidth = static_cast<double>(fields.fieldHeight) * c.viewportWidth / c.viewportHeight;
    EXPECT_NEAR(fields.fieldWidth, expectedWidth, 1.0);
    EXPECT_TRUE(isFinitePremultiplied(layer.readFloat()));
  }
  layer.release();
}

INSTANTIATE_TEST_SUITE_P(Layers, TallLayerTest,
                         ::testing::Values(LayerCase{"TenByThousand", 10, 1000}, LayerCase{"ThreeBySixtyFour", 3, 64},
                                           LayerCase{"OneBySeventySix", 1, 76}, LayerCase{"NoWidth", 0, 64}),
                         [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drivertest
