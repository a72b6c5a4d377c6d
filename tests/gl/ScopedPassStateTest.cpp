// The pass-state guard on its own: it sets the passes' state over whatever the
// host left, and endScope() gives the host's back at once and only once.
// Whole frames from a hostile host state are tested with the frame driver.
#include <gtest/gtest.h>

#include <array>
#include <type_traits>

#include "gl/ScopedPassState.h"
#include "tests/support/GLTest.h"

namespace {

static_assert(!std::is_copy_constructible_v<ffglex::ScopedPassState>, "a copied guard would restore twice");

// A few pieces of each kind the guard handles: switches, colour mask, unit
// bindings with the active unit, and a buffer binding.
struct Pieces {
  GLboolean blend, cullFace;
  std::array<GLboolean, 4> colorMask;
  GLint activeTexture, samplerOnUnit5, unpackBuffer, unpackAlignment;

  static Pieces take() {
    Pieces p{};
    p.blend = glIsEnabled(GL_BLEND);
    p.cullFace = glIsEnabled(GL_CULL_FACE);
    glGetBooleanv(GL_COLOR_WRITEMASK, p.colorMask.data());
    glGetIntegerv(GL_ACTIVE_TEXTURE, &p.activeTexture);
    glActiveTexture(GL_TEXTURE5);
    glGetIntegerv(GL_SAMPLER_BINDING, &p.samplerOnUnit5);
    glActiveTexture(static_cast<GLenum>(p.activeTexture));
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &p.unpackBuffer);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &p.unpackAlignment);
    return p;
  }
  bool operator==(const Pieces& o) const {
    return blend == o.blend && cullFace == o.cullFace && colorMask == o.colorMask && activeTexture == o.activeTexture &&
           samplerOnUnit5 == o.samplerOnUnit5 && unpackBuffer == o.unpackBuffer && unpackAlignment == o.unpackAlignment;
  }
};

class ScopedPassStateTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    glGenSamplers(1, &sampler);
    glGenBuffers(1, &buffer);
  }
  void TearDown() override {
    setHostState(false);
    glDeleteBuffers(1, &buffer);
    glDeleteSamplers(1, &sampler);
  }
  // On: a host's leftovers; off: GL's initial values.
  void setHostState(bool on) const {
    for (GLenum capability : {GL_BLEND, GL_CULL_FACE}) on ? glEnable(capability) : glDisable(capability);
    glColorMask(GL_TRUE, on ? GL_FALSE : GL_TRUE, GL_TRUE, on ? GL_FALSE : GL_TRUE);
    glBindSampler(5, on ? sampler : 0);
    glActiveTexture(on ? GL_TEXTURE7 : GL_TEXTURE0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, on ? buffer : 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, on ? 1 : 4);
  }

  GLuint sampler = 0;
  GLuint buffer = 0;
};

TEST_F(ScopedPassStateTest, SetsThePassStateAndEndScopeRestoresOnce) {
  setHostState(false);
  const Pieces initial = Pieces::take();
  setHostState(true);
  const Pieces host = Pieces::take();
  ASSERT_FALSE(host == initial);

  ffglex::ScopedPassState guard;
  EXPECT_TRUE(Pieces::take() == initial) << "the passes draw with GL's initial values of these pieces";

  guard.endScope();
  EXPECT_TRUE(Pieces::take() == host);

  // Disarmed: what is set after endScope survives a second call.
  setHostState(false);
  guard.endScope();
  EXPECT_TRUE(Pieces::take() == initial);
}

TEST_F(ScopedPassStateTest, DestructionRestoresTheHostState) {
  setHostState(true);
  const Pieces host = Pieces::take();
  { ffglex::ScopedPassState guard; }
  EXPECT_TRUE(Pieces::take() == host);
}

}  // namespace
