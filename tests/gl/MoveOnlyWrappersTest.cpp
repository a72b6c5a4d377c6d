// The wrappers of GL names are move-only: a copy cannot be made, a move hands
// the names over and leaves the source empty, and the names are deleted once,
// by whoever holds them when release() comes.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "gl/FullscreenQuad.h"
#include "gl/RenderTarget.h"
#include "gl/SharedRenderTarget.h"
#include "tests/support/GLTest.h"

namespace {

template <class Wrapper>
constexpr bool kMoveOnly = !std::is_copy_constructible_v<Wrapper> && !std::is_copy_assignable_v<Wrapper> &&
                           std::is_nothrow_move_constructible_v<Wrapper> && std::is_nothrow_move_assignable_v<Wrapper>;
static_assert(kMoveOnly<ffglex::RenderTarget>, "two copies of a target would delete its names twice");
static_assert(kMoveOnly<ffglex::FullscreenQuad>, "two copies of a quad would delete its names twice");
static_assert(kMoveOnly<ffglex::SharedRenderTarget>, "a copied handle would hold a count nobody took");

// One GL name a wrapper holds, and the query that says whether GL still has it.
struct HeldName {
  std::string what;
  GLuint name;
  bool (*alive)(GLuint);
};

bool isTexture(GLuint name) { return glIsTexture(name) == GL_TRUE; }
bool isFramebuffer(GLuint name) { return glIsFramebuffer(name) == GL_TRUE; }
bool isBuffer(GLuint name) { return glIsBuffer(name) == GL_TRUE; }
bool isVertexArray(GLuint name) { return glIsVertexArray(name) == GL_TRUE; }

// How the test makes, inspects and releases each wrapper.
template <class Wrapper>
struct Handling;

template <>
struct Handling<ffglex::RenderTarget> {
  static bool make(ffglex::RenderTarget& target) { return target.allocate(4, 2, GL_RGBA8); }
  static void release(ffglex::RenderTarget& target) { target.release(); }
  static std::vector<HeldName> names(const ffglex::RenderTarget& target) {
    return {{"texture", target.texture(), isTexture}, {"framebuffer", target.framebufferName(), isFramebuffer}};
  }
  static bool empty(const ffglex::RenderTarget& target) {
    return !target.exists() && target.getWidth() == 0 && target.getHeight() == 0;
  }
};

template <>
struct Handling<ffglex::FullscreenQuad> {
  static bool make(ffglex::FullscreenQuad& quad) { return quad.create(); }
  static void release(ffglex::FullscreenQuad& quad) { quad.release(); }
  static std::vector<HeldName> names(const ffglex::FullscreenQuad& quad) {
    return {{"buffer", quad.vertexBufferName(), isBuffer}, {"vertex array", quad.vertexArrayName(), isVertexArray}};
  }
  static bool empty(const ffglex::FullscreenQuad& quad) { return !quad.exists(); }
};

template <>
struct Handling<ffglex::SharedRenderTarget> {
  static bool make(ffglex::SharedRenderTarget& handle) { return ffglex::acquireShared(handle, 4, 2); }
  static void release(ffglex::SharedRenderTarget& handle) { ffglex::releaseShared(handle); }
  static std::vector<HeldName> names(const ffglex::SharedRenderTarget& handle) {
    if (!handle) return {{"texture", 0, isTexture}, {"framebuffer", 0, isFramebuffer}};
    return {{"texture", handle.target().texture(), isTexture},
            {"framebuffer", handle.target().framebufferName(), isFramebuffer}};
  }
  static bool empty(const ffglex::SharedRenderTarget& handle) { return !handle; }
};

template <class Wrapper>
class MoveOnlyWrapperTest : public testsupport::GLTest {
 protected:
  using Handle = Handling<Wrapper>;

  void TearDown() override {
    for (Wrapper* wrapper : {&first, &second}) Handle::release(*wrapper);
  }

  static void expectEmpty(const Wrapper& wrapper, const char* which) {
    EXPECT_TRUE(Handle::empty(wrapper)) << which;
    for (const HeldName& held : Handle::names(wrapper)) EXPECT_EQ(held.name, 0u) << which << ' ' << held.what;
  }
  static void expectHolds(const Wrapper& wrapper, const std::vector<HeldName>& expected) {
    const std::vector<HeldName> held = Handle::names(wrapper);
    ASSERT_EQ(held.size(), expected.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
      EXPECT_EQ(held[i].name, expected[i].name) << held[i].what;
      EXPECT_TRUE(held[i].alive(held[i].name)) << held[i].what;
    }
  }
  static void expectDeleted(const std::vector<HeldName>& names) {
    for (const HeldName& held : names) EXPECT_FALSE(held.alive(held.name)) << held.what << " leaked";
  }

  Wrapper first;
  Wrapper second;
};

using Wrappers = ::testing::Types<ffglex::RenderTarget, ffglex::FullscreenQuad, ffglex::SharedRenderTarget>;

class WrapperNames {
 public:
  template <class Wrapper>
  static std::string GetName(int) {
    if (std::is_same_v<Wrapper, ffglex::RenderTarget>) return "RenderTarget";
    if (std::is_same_v<Wrapper, ffglex::FullscreenQuad>) return "FullscreenQuad";
    return "SharedRenderTarget";
  }
};

TYPED_TEST_SUITE(MoveOnlyWrapperTest, Wrappers, WrapperNames);

TYPED_TEST(MoveOnlyWrapperTest, MoveHandsTheNamesOverAndTheyAreReleasedOnce) {
  using Handle = Handling<TypeParam>;
  ASSERT_TRUE(Handle::make(this->first));
  const std::vector<HeldName> names = Handle::names(this->first);

  TypeParam moved(std::move(this->first));
  this->expectEmpty(this->first, "moved-from");
  this->expectHolds(moved, names);

  // Releasing the empty source gives nothing back: the names stay alive.
  Handle::release(this->first);
  this->expectHolds(moved, names);

  Handle::release(moved);
  this->expectEmpty(moved, "released");
  this->expectDeleted(names);
  Handle::release(moved);  // a second release has nothing left to delete
  this->expectEmpty(moved, "released twice");
}

TYPED_TEST(MoveOnlyWrapperTest, MoveAssignmentOntoALiveObjectReleasesWhatItHeld) {
  using Handle = Handling<TypeParam>;
  ASSERT_TRUE(Handle::make(this->first));
  const std::vector<HeldName> kept = Handle::names(this->first);
  // A second shared handle of the same size would join the first's entry, so
  // it takes another size; the other wrappers make names of their own anyway.
  if constexpr (std::is_same_v<TypeParam, ffglex::SharedRenderTarget>) {
    ASSERT_TRUE(ffglex::acquireShared(this->second, 2, 2));
  } else {
    ASSERT_TRUE(Handle::make(this->second));
  }
  const std::vector<HeldName> overwritten = Handle::names(this->second);

  this->second = std::move(this->first);
  this->expectDeleted(overwritten);
  this->expectEmpty(this->first, "moved-from");
  this->expectHolds(this->second, kept);

  Handle::release(this->second);
  this->expectDeleted(kept);
}

// A moved handle is still the one count it was on its pool entry, also when
// it is moved onto a handle of the same entry.
class SharedHandleMoveTest : public testsupport::GLTest {};

TEST_F(SharedHandleMoveTest, AMovedHandleIsStillOneCountOnItsEntry) {
  const int entriesBefore = ffglex::sharedTargetPoolSize();
  ffglex::SharedRenderTarget held;
  ffglex::SharedRenderTarget other;
  ASSERT_TRUE(ffglex::acquireShared(held, 4, 2));
  ASSERT_TRUE(ffglex::acquireShared(other, 4, 2));

  ffglex::SharedRenderTarget moved(std::move(held));
  ffglex::releaseShared(held);
  EXPECT_EQ(moved, other);
  EXPECT_EQ(moved->refCount, 2);

  other = std::move(moved);
  EXPECT_EQ(other->refCount, 1);
  EXPECT_EQ(ffglex::sharedTargetPoolSize(), entriesBefore + 1);
  const GLuint texture = other.target().texture();
  EXPECT_TRUE(glIsTexture(texture));

  ffglex::releaseShared(other);
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_EQ(ffglex::sharedTargetPoolSize(), entriesBefore);
}

}  // namespace
