// The per-piece debris renderer against the loop renderer it replaces, on
// real GL: the same pieces, picture and atlas drawn both ways, the final
// pictures compared; its fallback to the loop, the GL state it leaves, and
// its steady frames.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tests/pipeline/AllocationCount.h"
#include "tests/pipeline/DebrisFixture.h"

// Named, so the helpers cannot meet another test file's in one batch.
namespace debrispiecerenderertest {

using debristest::Piece;
using testsupport::Picture;
using testsupport::Texel;

constexpr float kFrameDt = 1.0f / 60.0f;
constexpr float kByte = 1.0f / 255.0f;

// A small deterministic generator, so every run draws the same scenes.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state(seed * 2654435761u + 1u) {}
  float uniform(float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
  }
  bool chance(float p) { return uniform(0.0f, 1.0f) < p; }

 private:
  std::uint32_t state;
};

// The material's pieces in one frame: some dead, a third lying near the
// floor (its contact shadow), a dozen crowded round two points in front of
// the body and behind it (order matters there), the rest anywhere over and
// just beyond the picture, moving (stretch and shutter blur), turned, tilted,
// at every stage of life and depth.
std::vector<Piece> sceneFor(const pipeline::DebrisMaterial& material, std::uint32_t seed) {
  Random random(seed);
  std::vector<Piece> pieces(pipeline::kDebrisPieces);
  for (int i = 0; i < pipeline::kDebrisPieces; ++i) {
    Piece& piece = pieces[static_cast<std::size_t>(i)];
    float x = random.uniform(-0.1f, 1.1f);
    float y = random.uniform(-0.05f, 1.1f);
    float dz = random.uniform(-1.0f, 2.0f);
    if (i % 3 == 0) y = random.uniform(0.0f, 0.25f);
    if (i % 8 == 1) {
      x = 0.35f + random.uniform(-0.04f, 0.04f);
      y = 0.55f + random.uniform(-0.04f, 0.04f);
      dz = random.uniform(-0.6f, -0.1f);
    } else if (i % 8 == 5) {
      x = 0.6f + random.uniform(-0.04f, 0.04f);
      y = 0.45f + random.uniform(-0.04f, 0.04f);
      dz = random.uniform(-0.04f, 0.8f);
    }
    const bool moving = random.chance(0.7f);
    const float life = random.chance(0.12f) ? random.uniform(-0.3f, 0.0f) : random.uniform(0.02f, 1.0f);
    const float size = random.uniform(material.mSizeMin, material.mSizeMax * 3.0f);
    piece.s0 = {x, y, moving ? random.uniform(-1.5f, 1.5f) : 0.0f, moving ? random.uniform(-1.5f, 1.5f) : 0.0f};
    piece.s1 = {life, 1.0f, random.uniform(-6.3f, 6.3f), 0.0f};
    piece.s2 = {size, random.uniform(0.0f, 97.0f), 0.0f, 1.0f};
    piece.s3 = {dz, 0.0f, random.uniform(-3.2f, 3.2f), 0.0f};
  }
  return pieces;
}

// How far one picture is from another over every channel of every texel.
struct Differences {
  std::vector<float> values;
  void add(const Picture& a, const Picture& b) {
    for (std::size_t i = 0; i < a.texels().size(); ++i) values.push_back(std::fabs(a.texels()[i] - b.texels()[i]));
  }
  float mean() const {
    double sum = 0.0;
    for (float v : values) sum += v;
    return values.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(values.size()));
  }
  float percentile(float p) const {
    if (values.empty()) return 0.0f;
    std::vector<float> sorted = values;
    const auto at = static_cast<std::size_t>(p * static_cast<float>(sorted.size() - 1));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    return sorted[at];
  }
  // Share of the values above `threshold`.
  float shareAbove(float threshold) const {
    const auto above = std::count_if(values.begin(), values.end(), [&](float v) { return v > threshold; });
    return values.empty() ? 0.0f : static_cast<float>(above) / static_cast<float>(values.size());
  }
};

class DebrisPieceRendererTest : public debristest::DebrisFixture {
 protected:
  // The output is four times the picture on a side (as at a render scale of
  // one quarter), so that the smallest pieces still cover pixels.
  static constexpr int kOutputWidth = 4 * kPictureWidth;
  static constexpr int kOutputHeight = 4 * kPictureHeight;

  void SetUp() override {
    DebrisFixture::SetUp();
    if (HasFatalFailure()) return;
    setEffectPicture(bodyPicture());
    uploadAtlas();
  }

  // An opaque body with a soft edge, a half transparent veil to its right,
  // nothing elsewhere; colour varies over it.
  static Picture bodyPicture() {
    Picture picture(kPictureWidth, kPictureHeight);
    for (int y = 0; y < kPictureHeight; ++y) {
      for (int x = 0; x < kPictureWidth; ++x) {
        const float u = (x + 0.5f) / kPictureWidth;
        const float v = (y + 0.5f) / kPictureHeight;
        const float d = std::hypot((u - 0.4f) * 2.0f, v - 0.5f) / 0.35f;
        float alpha = std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f);
        if (u > 0.7f && u < 0.85f) alpha = std::max(alpha, 0.45f);
        picture.set(x, y, {alpha * (0.3f + 0.5f * u), alpha * (0.6f - 0.4f * v), alpha * 0.4f, alpha});
      }
    }
    return picture;
  }

  // Every tile a different premultiplied picture with alpha 0.6..1.
  void uploadAtlas() {
    std::vector<unsigned char> texels(static_cast<std::size_t>(pipeline::kDebrisAtlasWidth) *
                                      pipeline::kDebrisAtlasHeight * 4);
    for (int y = 0; y < pipeline::kDebrisAtlasHeight; ++y) {
      for (int x = 0; x < pipeline::kDebrisAtlasWidth; ++x) {
        const float alpha = 0.6f + 0.4f * static_cast<float>((x / 7 + y / 5) % 5) / 4.0f;
        const float r = static_cast<float>(x % 97) / 96.0f;
        const float g = static_cast<float>(y % 61) / 60.0f;
        const float b = static_cast<float>((x + y) % 41) / 40.0f;
        unsigned char* t = &texels[(static_cast<std::size_t>(y) * pipeline::kDebrisAtlasWidth + x) * 4];
        t[0] = static_cast<unsigned char>(std::lround(r * alpha * 255.0f));
        t[1] = static_cast<unsigned char>(std::lround(g * alpha * 255.0f));
        t[2] = static_cast<unsigned char>(std::lround(b * alpha * 255.0f));
        t[3] = static_cast<unsigned char>(std::lround(alpha * 255.0f));
      }
    }
    ffglex::Scoped2DTextureBinding binding(debris.newestAtlas().texture());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pipeline::kDebrisAtlasWidth, pipeline::kDebrisAtlasHeight, GL_RGBA,
                    GL_UNSIGNED_BYTE, texels.data());
  }

  // The pieces drawn by one form into `out` over `viewport`.
  Picture drawWith(bool loop, const ffglex::RenderTarget& out, int row, const std::array<GLint, 4>& viewport,
                   Texel background = {}) {
    clearTo(out, background);
    debris.useLoopRenderer(loop);
    {
      ffglex::ScopedFramebufferBinding binding(out.framebufferName(), true);
      debris.drawPieces(quad, row, kFrameDt, viewport);
    }
    debris.useLoopRenderer(false);
    return read(out);
  }

  static void clearTo(const ffglex::RenderTarget& target, Texel colour) {
    ffglex::ScopedFramebufferBinding binding(target.framebufferName(), true);
    glViewport(0, 0, target.getWidth(), target.getHeight());
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  }
};

// One material row per case. Rows 0..9 cover the shapes 0..8 (Water and
// Viscous share the droplet), the self-lit rows (Gas Fire, Light, Sparks),
// the quantised one (Digital) and the fluttering one (Leaf Paper).
class DebrisPieceRendererRowTest : public DebrisPieceRendererTest, public ::testing::WithParamInterface<int> {};

TEST_P(DebrisPieceRendererRowTest, DrawsThePictureOfTheLoopOverManyFrames) {
  constexpr int kFrames = 6;
  const int row = GetParam();
  const pipeline::DebrisMaterial& material = pipeline::debrisMaterials[static_cast<std::size_t>(row)];
  const ffglex::RenderTarget& fast = makeTarget(kOutputWidth, kOutputHeight);
  const ffglex::RenderTarget& loop = makeTarget(kOutputWidth, kOutputHeight);
  const std::array<GLint, 4> viewport{0, 0, kOutputWidth, kOutputHeight};
  writePieces({});
  const Picture empty = drawWith(true, loop, row, viewport);
  Differences fastToLoop;
  Differences piecesToEmpty;
  for (int frame = 0; frame < kFrames; ++frame) {
    writePieces(sceneFor(material, static_cast<std::uint32_t>(row * 100 + frame)));
    // Moments that catch twinkling lights and flickering pixels in every phase.
    debris.setTimeForTest(0.37f + 0.29f * static_cast<float>(frame));
    const Picture byLoop = drawWith(true, loop, row, viewport);
    const Picture byPieces = drawWith(false, fast, row, viewport);
    fastToLoop.add(byPieces, byLoop);
    piecesToEmpty.add(byLoop, empty);
  }
  // The scenes do show pieces: the comparison is not between two empty pictures.
  EXPECT_GT(piecesToEmpty.shareAbove(4.0f * kByte), 0.01f);
  EXPECT_LT(fastToLoop.mean(), 0.5f * kByte);
  EXPECT_LT(fastToLoop.percentile(0.995f), 3.0f * kByte);
  std::printf("row %d: mean %.5f/255, 99.5th percentile %.4f/255, largest %.4f/255, share over 1/255 %.6f\n", row,
              fastToLoop.mean() * 255.0f, fastToLoop.percentile(0.995f) * 255.0f, fastToLoop.percentile(1.0f) * 255.0f,
              fastToLoop.shareAbove(kByte));
}

// Case names: the rows' "Material" options.
constexpr const char* kRowNames[] = {"Fragment", "Solid", "LeafPaper", "Water",    "Viscous",
                                     "GasFire",  "Light", "Sparks",    "SandDust", "Digital"};

INSTANTIATE_TEST_SUITE_P(Materials, DebrisPieceRendererRowTest, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kRowNames[info.param]); });

TEST_F(DebrisPieceRendererTest, PiecesAtTheEdgesOfAnOutputInsideALargerFramebuffer) {
  // The output is a viewport away from the framebuffer's corner; what lies
  // outside it keeps the host's colour in both forms.
  constexpr int kMargin = 9;
  const ffglex::RenderTarget& fast = makeTarget(kOutputWidth + 2 * kMargin, kOutputHeight + 3 * kMargin);
  const ffglex::RenderTarget& loop = makeTarget(kOutputWidth + 2 * kMargin, kOutputHeight + 3 * kMargin);
  const std::array<GLint, 4> viewport{kMargin, 2 * kMargin, kOutputWidth, kOutputHeight};
  const Texel hostColour{0.1f, 0.7f, 0.2f, 0.9f};
  // Centres on and just beyond every side and corner, in front and behind,
  // large enough to cross the edge.
  const float places[][2] = {{0.0f, 0.5f},   {1.0f, 0.5f},  {0.5f, 0.0f},   {0.5f, 1.0f},   {0.0f, 0.0f},
                             {1.0f, 1.0f},   {0.0f, 1.0f},  {1.0f, 0.0f},   {-0.03f, 0.3f}, {1.03f, 0.7f},
                             {0.3f, -0.02f}, {0.7f, 1.04f}, {0.02f, 0.04f}, {0.98f, 0.03f}};
  for (int row : {0, 2, 4, 7, 9}) {
    SCOPED_TRACE("row " + std::to_string(row));
    const pipeline::DebrisMaterial& material = pipeline::debrisMaterials[static_cast<std::size_t>(row)];
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < std::size(places); ++i) {
      Piece piece;
      piece.s0 = {places[i][0], places[i][1], i % 2 ? 0.4f : -0.3f, i % 3 ? 0.2f : -0.5f};
      piece.s1 = {0.8f, 1.0f, 0.3f * static_cast<float>(i), 0.0f};
      piece.s2 = {material.mSizeMax * 2.0f, 7.3f * static_cast<float>(i), 0.0f, 1.0f};
      piece.s3 = {i % 2 ? -0.3f : 0.2f, 0.0f, 0.5f, 0.0f};
      pieces.push_back(piece);
    }
    writePieces(pieces);
    debris.setTimeForTest(0.5f);
    const Picture byLoop = drawWith(true, loop, row, viewport, hostColour);
    const Picture byPieces = drawWith(false, fast, row, viewport, hostColour);
    Differences differences;
    differences.add(byPieces, byLoop);
    EXPECT_LT(differences.mean(), 0.5f * kByte);
    EXPECT_LT(differences.percentile(0.995f), 3.0f * kByte);
    for (int y = 0; y < byPieces.height(); ++y) {
      for (int x = 0; x < byPieces.width(); ++x) {
        const bool inside =
            x >= viewport[0] && x < viewport[0] + viewport[2] && y >= viewport[1] && y < viewport[1] + viewport[3];
        if (inside) continue;
        const Texel t = byPieces.at(x, y);
        ASSERT_EQ(t.r, hostColour.r) << x << "," << y;
        ASSERT_EQ(t.g, hostColour.g) << x << "," << y;
        ASSERT_EQ(t.a, hostColour.a) << x << "," << y;
      }
    }
  }
}

// Names of the GL objects alive in the context, kind by kind (within the
// first few thousand names, far more than these tests make).
std::vector<std::pair<int, GLuint>> liveObjects() {
  using IsObject = GLboolean (*)(GLuint);
  const IsObject kinds[] = {
      [](GLuint n) { return glIsTexture(n); },      [](GLuint n) { return glIsFramebuffer(n); },
      [](GLuint n) { return glIsBuffer(n); },       [](GLuint n) { return glIsVertexArray(n); },
      [](GLuint n) { return glIsProgram(n); },      [](GLuint n) { return glIsShader(n); },
      [](GLuint n) { return glIsQuery(n); },        [](GLuint n) { return glIsSampler(n); },
      [](GLuint n) { return glIsRenderbuffer(n); },
  };
  std::vector<std::pair<int, GLuint>> live;
  for (int kind = 0; kind < static_cast<int>(std::size(kinds)); ++kind) {
    for (GLuint name = 1; name < 4096; ++name) {
      if (kinds[kind](name)) live.emplace_back(kind, name);
    }
  }
  return live;
}

TEST_F(DebrisPieceRendererTest, ASteadyFrameMakesNoGLObjectAndAllocatesNothing) {
  const ffglex::RenderTarget& out = makeTarget(kOutputWidth, kOutputHeight);
  const std::array<GLint, 4> viewport{0, 0, kOutputWidth, kOutputHeight};
  writePieces(sceneFor(pipeline::debrisMaterials[7], 11));
  // The first frame makes the targets, the programs and the uniform look-ups.
  drawWith(false, out, 7, viewport);
  ASSERT_TRUE(debris.pieceRenderer().accumulator(0).exists());
  const auto before = liveObjects();
  long allocations = 0;
  {
    ffglex::ScopedFramebufferBinding binding(out.framebufferName(), true);
    allocationcount::Scope scope;
    for (int frame = 0; frame < 3; ++frame) debris.drawPieces(quad, 7, kFrameDt, viewport);
    allocations = scope.allocations();
  }
  glFinish();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(liveObjects(), before);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DebrisPieceRendererTest, LeavesTheHostsBlendFramebufferAndProgramAsTheyWere) {
  const ffglex::RenderTarget& out = makeTarget(kOutputWidth, kOutputHeight);
  writePieces(sceneFor(pipeline::debrisMaterials[5], 3));
  // A host that left blending on for some draw buffers, each its own way.
  struct BufferBlend {
    bool on;
    GLenum equationRGB, equationAlpha, srcRGB, dstRGB, srcAlpha, dstAlpha;
  };
  const BufferBlend host[] = {
      {true, GL_FUNC_SUBTRACT, GL_MIN, GL_SRC_ALPHA, GL_DST_COLOR, GL_ONE, GL_ZERO},
      {false, GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD, GL_ZERO, GL_SRC_COLOR, GL_DST_ALPHA, GL_ONE},
      {true, GL_MAX, GL_FUNC_SUBTRACT, GL_CONSTANT_COLOR, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA, GL_ZERO},
      {false, GL_FUNC_ADD, GL_MAX, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ZERO, GL_SRC_ALPHA},
      {true, GL_FUNC_ADD, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
  };
  for (GLuint i = 0; i < std::size(host); ++i) {
    if (host[i].on) {
      glEnablei(GL_BLEND, i);
    } else {
      glDisablei(GL_BLEND, i);
    }
    glBlendEquationSeparatei(i, host[i].equationRGB, host[i].equationAlpha);
    glBlendFuncSeparatei(i, host[i].srcRGB, host[i].dstRGB, host[i].srcAlpha, host[i].dstAlpha);
  }
  glUseProgram(0);
  GLint framebuffer = 0;
  {
    ffglex::ScopedFramebufferBinding binding(out.framebufferName(), true);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    debris.drawPieces(quad, 5, kFrameDt, {3, 4, kOutputWidth - 5, kOutputHeight - 6});
    GLint after = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, framebuffer);
    GLint viewportAfter[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewportAfter);
    EXPECT_EQ(viewportAfter[0], 3);
    EXPECT_EQ(viewportAfter[1], 4);
    EXPECT_EQ(viewportAfter[2], kOutputWidth - 5);
    EXPECT_EQ(viewportAfter[3], kOutputHeight - 6);
  }
  ASSERT_TRUE(debris.pieceRenderer().accumulator(0).exists());
  for (GLuint i = 0; i < std::size(host); ++i) {
    SCOPED_TRACE("draw buffer " + std::to_string(i));
    GLint value = 0;
    EXPECT_EQ(glIsEnabledi(GL_BLEND, i), host[i].on ? GL_TRUE : GL_FALSE);
    const std::pair<GLenum, GLenum> expected[] = {
        {GL_BLEND_EQUATION_RGB, host[i].equationRGB}, {GL_BLEND_EQUATION_ALPHA, host[i].equationAlpha},
        {GL_BLEND_SRC_RGB, host[i].srcRGB},           {GL_BLEND_DST_RGB, host[i].dstRGB},
        {GL_BLEND_SRC_ALPHA, host[i].srcAlpha},       {GL_BLEND_DST_ALPHA, host[i].dstAlpha},
    };
    for (const auto& [query, wanted] : expected) {
      glGetIntegeri_v(query, i, &value);
      EXPECT_EQ(static_cast<GLenum>(value), wanted) << "query " << query;
    }
  }
  GLint program = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Back to GL's own blend state for the tests that follow.
  for (GLuint i = 0; i < std::size(host); ++i) {
    glDisablei(GL_BLEND, i);
    glBlendEquationSeparatei(i, GL_FUNC_ADD, GL_FUNC_ADD);
    glBlendFuncSeparatei(i, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
  }
}

TEST_F(DebrisPieceRendererTest, TargetsThatCannotBeMadeFallBackToTheLoopWithoutAGLError) {
  // Wider than any texture the driver makes: the accumulators cannot exist,
  // and the frame is drawn by the loop, the same picture as the loop draws.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  const ffglex::RenderTarget& fallback = makeTarget(kOutputWidth, kOutputHeight);
  const ffglex::RenderTarget& loop = makeTarget(kOutputWidth, kOutputHeight);
  const std::array<GLint, 4> tooWide{0, 0, maxSize + 1, kOutputHeight};
  writePieces(sceneFor(pipeline::debrisMaterials[0], 5));
  while (glGetError() != GL_NO_ERROR) {
  }
  const Picture byFallback = drawWith(false, fallback, 0, tooWide);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(debris.pieceRenderer().accumulator(0).exists());
  const Picture byLoop = drawWith(true, loop, 0, tooWide);
  Differences differences;
  differences.add(byFallback, byLoop);
  EXPECT_EQ(differences.percentile(1.0f), 0.0f);

  // At a size that can be made the per-piece renderer takes over again.
  drawWith(false, fallback, 0, {0, 0, kOutputWidth, kOutputHeight});
  EXPECT_TRUE(debris.pieceRenderer().accumulator(0).exists());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace debrispiecerenderertest
