/*
 * Checks that the platform layer reports whichever GL context is current, and that entry points
 * load with a context and fail without one. Tests start with the fixture's context current and
 * change it through scoped switches, which put the former context back when their block ends, so a
 * check after a block also tests that return. The last test captures standard output around the
 * log function instead.
 */
#include <string>

#include "gl/ShaderProgram.h"
#include "hostkit/HeadlessContext.h"
#include "platform/GLContextIdentity.h"
#include "platform/GLLoader.h"
#include "tests/gl/GLToolkitTestSupport.h"
#include "tests/support/GLTest.h"

namespace {

using PlatformTest = testsupport::GLTest;

TEST_F(PlatformTest, ContextIdentityFollowsTheCurrentContext) {
  const platform::GLContextHandle mine = platform::currentGLContext();
  ASSERT_NE(mine, nullptr);
  hostkit::HeadlessContext& other = gltests::otherContext();
  {
    gltests::ContextSwitch switched(&other);
    EXPECT_EQ(platform::currentGLContext(), other.nativeHandle());
    EXPECT_NE(platform::currentGLContext(), mine);
  }
  EXPECT_EQ(platform::currentGLContext(), mine);
  {
    // A null switch leaves the thread with no current context, which must be reported as null and
    // not as the last context seen.
    gltests::ContextSwitch none(nullptr);
    EXPECT_EQ(platform::currentGLContext(), nullptr);
  }
}

TEST_F(PlatformTest, EntryPointsLoadOnlyWithAContextCurrent) {
  EXPECT_TRUE(platform::loadGLEntryPoints());
  EXPECT_TRUE(GLEW_VERSION_4_1);
  std::string error;
  EXPECT_TRUE(hostkit::HeadlessContext::loadHostGL(&error)) << error;

  gltests::ContextSwitch none(nullptr);
  EXPECT_FALSE(platform::loadGLEntryPoints());
  EXPECT_FALSE(hostkit::HeadlessContext::loadHostGL(&error));
  EXPECT_FALSE(error.empty());
}

TEST_F(PlatformTest, ContextsMadeToShareSeeEachOthersTextures) {
  std::string error;
  auto sharing = hostkit::HeadlessContext::create(&error, &gltests::otherContext());
  ASSERT_NE(sharing, nullptr) << error;
  GLuint texture = 0;
  {
    // The texture is made in one context of the sharing pair and looked up in the other, so the
    // name must travel through the shared objects.
    gltests::ContextSwitch other(&gltests::otherContext());
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);  // a name becomes a texture once bound
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  {
    gltests::ContextSwitch switched(sharing.get());
    EXPECT_NE(platform::currentGLContext(), gltests::otherContext().nativeHandle());
    EXPECT_TRUE(glIsTexture(texture));
  }
  {
    gltests::ContextSwitch other(&gltests::otherContext());
    glDeleteTextures(1, &texture);
  }
  // Destroyed while it is not the current context; the current one must stay so.
  sharing.reset();
  EXPECT_NE(platform::currentGLContext(), nullptr) << "destroying another context changed the current one";
}

TEST_F(PlatformTest, LogLineWritesTheTextAndANewlineToStandardOutput) {
  EXPECT_EQ(gltests::capturedStdout([] { ffglex::logLine("Vertex Shader error: 0:1(1): oops"); }),
            "Vertex Shader error: 0:1(1): oops\n");
  EXPECT_EQ(gltests::capturedStdout([] { ffglex::logLine(""); }), "\n");
}

}  // namespace
