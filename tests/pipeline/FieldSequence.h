#pragma once
// What the motion and physics field tests share: float pictures that go up
// as textures and come back from targets, and the check that a draw left the
// GL state as the pass contract says.
#include <algorithm>
#include <utility>
#include <vector>

#include "gl/RenderTarget.h"
#include "gl/ScopedGuards.h"
#include "pipeline/TemporalPair.h"
#include "tests/support/FloatPicture.h"
#include "tests/support/GLTest.h"

namespace fieldsequence {

using testsupport::Picture;
using testsupport::Texel;

inline constexpr float kPi = 3.14159265f;

// As GLSL's, for building fields on the host.
inline float smoothstep(float edge0, float edge1, float x) {
  const float t = std::min(1.0f, std::max(0.0f, (x - edge0) / (edge1 - edge0)));
  return t * t * (3.0f - 2.0f * t);
}

inline Picture readTarget(const ffglex::RenderTarget& target) {
  return Picture::fromTexels(
      target.getWidth(), target.getHeight(),
      testsupport::readFramebufferRGBA32F(target.framebufferName(), target.getWidth(), target.getHeight()));
}

inline void clearTarget(const ffglex::RenderTarget& target, Texel colour = {}) {
  ffglex::ScopedFramebufferBinding binding(target.framebufferName(), true);
  glViewport(0, 0, target.getWidth(), target.getHeight());
  glClearColor(colour.r, colour.g, colour.b, colour.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Textures made for one test; deleted with it.
class Textures {
 public:
  Textures() = default;
  Textures(const Textures&) = delete;
  Textures& operator=(const Textures&) = delete;

  GLuint floatTexture(const Picture& picture) {
    names.push_back(testsupport::makeTextureRGBA32F(picture.width(), picture.height(), picture.texels()));
    return names.back();
  }
  // 8-bit texture from float texels in 0..1 (rounded to the nearest step).
  GLuint byteTexture(const Picture& picture) {
    std::vector<unsigned char> bytes(picture.texels().size());
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<unsigned char>(picture.texels()[i] * 255.0f + 0.5f);
    names.push_back(testsupport::makeTextureRGBA8(picture.width(), picture.height(), bytes));
    return names.back();
  }
  // Gives a float texture made here new contents of the same size.
  static void replace(GLuint texture, const Picture& picture) {
    ffglex::Scoped2DTextureBinding binding(texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width(), picture.height(), GL_RGBA, GL_FLOAT,
                    picture.texels().data());
  }
  void release() {
    if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    names.clear();
  }

 private:
  std::vector<GLuint> names;
};

// A pass draw binds its own target and leaves the caller's framebuffers,
// program 0, unit 0 active and nothing bound on the units it used; the
// viewport is left at the target's size for the caller to restore.
inline void expectDrawLeftStateClean(GLuint hostFramebuffer, int unitsUsed, const ffglex::RenderTarget& target) {
  GLint value = -1;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &value);
  EXPECT_EQ(value, static_cast<GLint>(hostFramebuffer));
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &value);
  EXPECT_EQ(value, static_cast<GLint>(hostFramebuffer));
  glGetIntegerv(GL_CURRENT_PROGRAM, &value);
  EXPECT_EQ(value, 0);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
  EXPECT_EQ(value, GL_TEXTURE0);
  for (int unit = 0; unit < unitsUsed; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(value, 0) << "unit " << unit;
  }
  glActiveTexture(GL_TEXTURE0);
  GLint viewport[4] = {-1, -1, -1, -1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], target.getWidth());
  EXPECT_EQ(viewport[3], target.getHeight());
}

}  // namespace fieldsequence
