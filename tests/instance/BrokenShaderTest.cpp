// Creating an instance whose fragment code does not compile: the host gets
// failure, the driver's message is on standard output, and nothing is left
// behind in the host's context.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/instance/support/GLObjectCensus.h"
#include "tests/instance/support/PluginHost.h"

namespace instancetest {
namespace {

bool hasLineStartingWith(const std::string& text, const std::string& prefix) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

int hostLogCalls = 0;
void countHostLogCall(const char*) { ++hostLogCalls; }

TEST_F(PluginHostTest, FragmentCodeThatFailsToCompileFailsCreationAndLeavesNoGLObjects) {
  const hostkit::PluginLibrary* plugin = pluginAt(VYX_BROKEN_PLUGIN_PATH);
  ASSERT_NE(plugin, nullptr);
  // Build errors go to standard output only; the host's log function is kept but never called.
  plugin->setLogCallback(countHostLogCall);
  const GLObjectCensus before = GLObjectCensus::take();

  FFResult result = FF_SUCCESS;
  ::testing::internal::CaptureStdout();
  hostkit::PluginInstance instance = plugin->instantiate(HostViewport{0, 0, 4, 4}, &result);
  const std::string printed = ::testing::internal::GetCapturedStdout();

  EXPECT_EQ(result, FF_FAIL);
  EXPECT_FALSE(instance);
  EXPECT_TRUE(hasLineStartingWith(printed, "Fragment Shader error: ")) << printed;
  // The driver's own message follows the prefix, then the program's name.
  EXPECT_NE(printed.find("undeclaredGain"), std::string::npos) << printed;
  EXPECT_TRUE(hasLineStartingWith(printed, "program: main")) << printed;
  EXPECT_EQ(GLObjectCensus::take().addedSince(before), "");

  // A second attempt fails the same way: nothing half-made was kept for reuse.
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(plugin->instantiate(HostViewport{0, 0, 4, 4}));
  EXPECT_TRUE(hasLineStartingWith(::testing::internal::GetCapturedStdout(), "Fragment Shader error: "));
  EXPECT_EQ(GLObjectCensus::take().addedSince(before), "");
  EXPECT_EQ(hostLogCalls, 0);
  plugin->setLogCallback(nullptr);
}

}  // namespace
}  // namespace instancetest
