/*
 * Checks that equal-sized targets acquired in one GL context share a reference-counted pool entry,
 * which goes away with its last holder. A handle starts as nullptr, acquireShared fills it or
 * moves it to another entry, and releaseShared empties it. Pool sizes are compared with the count
 * taken in SetUp. A leftover entry of the same size in the same context would still be shared and
 * upset the refCount checks, so the tests give back what they acquire.
 */
#include <vector>

#include "gl/SharedRenderTarget.h"
#include "tests/gl/GLToolkitTestSupport.h"
#include "tests/support/GLTest.h"

namespace {

class SharedRenderTargetTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    entriesBefore = ffglex::sharedTargetPoolSize();
  }
  // Pool size before the test body runs; expectations are offsets from it, so entries held
  // elsewhere do not matter.
  int entriesBefore = 0;
};

TEST_F(SharedRenderTargetTest, SameSizeInOneContextSharesOneEntry) {
  ffglex::SharedRenderTarget first = nullptr;
  ffglex::SharedRenderTarget second = nullptr;
  ASSERT_TRUE(ffglex::acquireShared(first, 8, 4));
  ASSERT_TRUE(ffglex::acquireShared(second, 8, 4));
  // Fatal, because the lines below dereference the handle.
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first);
  EXPECT_EQ(first->refCount, 2);
  EXPECT_EQ(ffglex::sharedTargetPoolSize(), entriesBefore + 1);
  EXPECT_TRUE(first->target.exists());
  EXPECT_EQ(first->target.getWidth(), 8);
  EXPECT_EQ(first->target.getHeight(), 4);
  EXPECT_EQ(first->target.getInternalFormat(), static_cast<GLenum>(GL_RGBA8));

  // Another size moves that handle alone to an entry of its own.
  ASSERT_TRUE(ffglex::acquireShared(first, 16, 4));
  // Moving `first` drops the 8 x 4 entry from two holders to one, so `second` keeps its target.
  EXPECT_NE(first, second);
  EXPECT_EQ(second->refCount, 1);
  EXPECT_EQ(first->refCount, 1);
  EXPECT_EQ(first->target.getWidth(), 16);
  EXPECT_EQ(ffglex::sharedTargetPoolSize(), entriesBefore + 2);

  ffglex::releaseShared(first);
  ffglex::releaseShared(second);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(ffglex::sharedTargetPoolSize(), entriesBefore);
}

TEST_F(SharedRenderTargetTest, AcquiringTheSizeAHandleHasKeepsItsTarget) {
  ffglex::SharedRenderTarget only = nullptr;
  ASSERT_TRUE(ffglex::acquireShared(only, 3, 2));
  const GLuint texture = only->target.texture();
  // GL may hand out a deleted name again, so an equal texture name alone proves little; the green
  // fill shows the contents survived too.
  gltests::clearTarget(only->target, {0.0f, 1.0f, 0.0f, 1.0f});

  // Even as the only holder the handle must not give its target back and make another.
  ASSERT_TRUE(ffglex::acquireShared(only, 3, 2));
  EXPECT_EQ(only->refCount, 1);
  EXPECT_EQ(only->target.texture(), texture);
  EXPECT_TRUE(glIsTexture(texture));
  const std::vector<float> texels = testsupport::readFramebufferRGBA32F(only->target.framebufferName(), 3, 2);
  EXPECT_EQ(texels[1], 1.0f);
  // Four floats per texel: index 21 is the green of the last of the six texels.
  EXPECT_EQ(texels[4 * 5 + 1], 1.0f);
  ffglex::releaseShared(only);
}

TEST_F(SharedRenderTargetTest, LastReleaseDeletesTheTargetAndTheEntry) {
  ffglex::SharedRenderTarget first = nullptr;
  ffglex::SharedRenderTarget second = nullptr;
  ASSERT_TRUE(ffglex::acquireShared(first, 2, 2));
  ASSERT_TRUE(ffglex::acquireShared(second, 2, 2));
  // The names are copied now because the entry cannot be dereferenced after the last release.
  const GLuint texture = first->target.texture();
  const GLuint framebuffer = first->target.framebufferName();

  ffglex::releaseShared(first);
  EXPECT_EQ(second->refCount, 1);
  EXPECT_TRUE(glIsTexture(texture));
  EXPECT_EQ(ffglex::sharedTargetPoolSize(), entriesBefore + 1);

  ffglex::releaseShared(second);
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_FALSE(glIsFramebuffer(framebuffer));
  EXPECT_EQ(ffglex::sharedTargetPoolSize(), entriesBefore);

  ffglex::releaseShared(second);  // an empty handle is left alone
  EXPECT_EQ(ffglex::sharedTargetPoolSize(), entriesBefore);

  // The same size afterwards makes a fresh entry instead of reviving the old one.
  ASSERT_TRUE(ffglex::acquireShared(first, 2, 2));
  EXPECT_EQ(first->refCount, 1);
  EXPECT_TRUE(glIsTexture(first->target.texture()));
  ffglex::releaseShared(first);
}

TEST_F(SharedRenderTargetTest, EachContextHasItsOwnEntries) {
  ffglex::SharedRenderTarget here = nullptr;
  ASSERT_TRUE(ffglex::acquireShared(here, 4, 4));
  {
    gltests::ContextSwitch other(&gltests::otherContext());
    ffglex::SharedRenderTarget there = nullptr;
    ASSERT_TRUE(ffglex::acquireShared(there, 4, 4));
    EXPECT_NE(there, here);
    EXPECT_EQ(there->refCount, 1);
    EXPECT_EQ(here->refCount, 1);
    // The pool size counts entries across contexts.
    EXPECT_EQ(ffglex::sharedTargetPoolSize(), entriesBefore + 2);
    // Framebuffer objects are not shared between contexts, so this name is checked while its own
    // context is current.
    EXPECT_TRUE(glIsFramebuffer(there->target.framebufferName()));
    // Must come before `other` goes out of scope, so that the objects are deleted in the context
    // that owns them.
    ffglex::releaseShared(there);
  }
  EXPECT_EQ(ffglex::sharedTargetPoolSize(), entriesBefore + 1);
  EXPECT_TRUE(glIsTexture(here->target.texture()));
  ffglex::releaseShared(here);
  EXPECT_EQ(ffglex::sharedTargetPoolSize(), entriesBefore);
}

TEST_F(SharedRenderTargetTest, FailedAcquisitionLeavesTheHandleEmpty) {
  ffglex::SharedRenderTarget handle = nullptr;
  ASSERT_TRUE(ffglex::acquireShared(handle, 4, 4));
  EXPECT_FALSE(ffglex::acquireShared(handle, 0, 0));
  EXPECT_EQ(handle, nullptr);
  // The failed call also gave up the 4 x 4 entry, so there is nothing left to release.
  EXPECT_EQ(ffglex::sharedTargetPoolSize(), entriesBefore);
}

}  // namespace
