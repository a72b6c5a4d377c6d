// The plug-in loads GL entry points once per process, at the first instance.
// When that first attempt finds no GL context it fails for good: a later
// creation with a proper context current fails too. This poisons the loaded
// library, so it runs in a process of its own (CMakeLists.txt).
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include "hostkit/InputTexture.h"
#include "tests/instance/support/PluginHost.h"
#include "tests/instance/support/ProcessCase.h"

namespace instancetest {
namespace {

TEST(PoisonedGLLoader, FailedFirstLoadIsNeverRetried) {
  VYX_REQUIRE_OWN_PROCESS("PoisonedGLLoader");
  const hostkit::PluginLibrary* plugin = pluginAt(VYX_GLOWFIGURES_PATH);
  ASSERT_NE(plugin, nullptr);
  ASSERT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT) << "the first creation must find no context";

  // Queries need no GL and work before and after.
  const FFResult parameterCount = plugin->parameterCount();
  ASSERT_FALSE(hostkit::isFailure(parameterCount));

  FFResult result = FF_SUCCESS;
  EXPECT_FALSE(plugin->instantiate(HostViewport{0, 0, 4, 4}, &result));
  EXPECT_EQ(result, FF_FAIL);

  auto context = makeCurrentContext();
  ASSERT_NE(context, nullptr);
  // The context itself is sound: the host can make GL objects in it.
  hostkit::InputTexture texture;
  ASSERT_TRUE(texture.createRGBA8({1, 1, 1, 1}, {1, 2, 3, 4}));
  EXPECT_TRUE(glIsTexture(texture.name()));
  texture.release();

  EXPECT_FALSE(plugin->instantiate(HostViewport{0, 0, 4, 4}, &result));
  EXPECT_EQ(result, FF_FAIL);
  EXPECT_EQ(plugin->parameterCount(), parameterCount);
}

}  // namespace
}  // namespace instancetest
