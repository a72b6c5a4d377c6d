// One instance of the built module on headless GL, driven through plugMain.
// Rendering itself is covered by the instance tests; this checks the answers.
#include <cstring>

#include "tests/host/ModuleFixture.h"
#include "tests/support/GLTest.h"

namespace moduletest {
namespace {

// Gives each test its own instance in a 16 by 16 viewport and checks what the module answers for
// it. The GL base is set up before the instance is made, and the instance is destroyed in
// TearDown. Googletest runs TearDown even when an assertion in SetUp has failed, so the handle is
// tested before it is used. Numeric parameter answers are the bits of a float inside an integer
// result, which the tests compare directly or turn into text.
class ModuleInstanceTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    testsupport::GLTest::SetUp();
    instance = glowFigures().instantiate(HostViewport{0, 0, 16, 16});
    ASSERT_TRUE(instance);
  }
  void TearDown() override {
    if (instance) {
      EXPECT_EQ(glowFigures().deinstantiate(instance), FF_SUCCESS);
    }
  }

  const hostkit::PluginLibrary& plugin = glowFigures();
  hostkit::PluginInstance instance;
};

TEST_F(ModuleInstanceTest, StartsFromThePrototypeDefaults) {
  const FFResult count = plugin.parameterCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    // Text and file parameters hold texts, so there is no number to compare.
    if (plugin.parameterType(i) == FF_TYPE_TEXT || plugin.parameterType(i) == FF_TYPE_FILE) continue;
    EXPECT_EQ(plugin.parameter(instance, i), plugin.parameterDefault(i));
  }
  EXPECT_EQ(hostkit::displayTextFromResult(plugin.parameterDisplay(instance, 0)), "6.000000");
}

TEST_F(ModuleInstanceTest, DisplayNamesShowUnderscoresAsSpaces) {
  for (std::uint32_t i = 0; i < std::size(kEffectParams); ++i) {
    SCOPED_TRACE(kEffectParams[i].name);
    char buffer[32];
    // The zeroed buffer gives the string comparison a terminator behind whatever the call copies.
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(plugin.parameterDisplayName(instance, i, buffer, sizeof buffer), FF_SUCCESS);
    EXPECT_STREQ(buffer, kEffectParams[i].displayName);
  }
}

TEST_F(ModuleInstanceTest, ValuesRoundTripAndDisplay) {
  EXPECT_EQ(plugin.setParameterFloat(instance, 2, 0.5f), FF_SUCCESS);
  // 0x3F000000 is the bit pattern of 0.5f, so the result carries the float's bits and not a
  // converted number.
  EXPECT_EQ(plugin.parameter(instance, 2), 0x3F000000u);
  // 0.25 lies below the range of Cols, 1 to 10, and is still kept and shown unchanged.
  EXPECT_EQ(plugin.setParameterFloat(instance, 0, 0.25f), FF_SUCCESS);
  EXPECT_EQ(hostkit::displayTextFromResult(plugin.parameterDisplay(instance, 0)), "0.250000");
  EXPECT_EQ(plugin.setParameterFloat(instance, 0, 1234567890.0f), FF_SUCCESS);
  const char* display = hostkit::textFromResult(plugin.parameterDisplay(instance, 0));
  ASSERT_NE(display, nullptr);
  // Floats of this size lie 128 apart, so 1234567890 becomes 1234567936. With six decimals that
  // takes 17 characters, so it is cut to 15, and comparing 16 bytes also checks the terminator.
  EXPECT_EQ(std::memcmp(display, "1234567936.0000\0", 16), 0);
  // Setting an instance leaves the prototype's defaults alone.
  EXPECT_EQ(hostkit::floatFromResult(plugin.parameterDefault(0)), 6.0f);
}

TEST_F(ModuleInstanceTest, InstanceAnswers) {
  EXPECT_EQ(plugin.inputStatus(instance, 0), FF_TRUE);
  EXPECT_EQ(plugin.inputStatus(instance, 1), FF_FAIL);
  EXPECT_EQ(plugin.enableCapability(instance, 16), FF_FAIL);
  EventsRecord events{0, nullptr};
  EXPECT_EQ(plugin.collectEvents(instance, &events), FF_SUCCESS);
  EXPECT_EQ(events.count, 0u);
  EXPECT_EQ(plugin.setTime(instance, 3.0), FF_SUCCESS);
  EXPECT_EQ(plugin.setBeat(instance, 128.0f, 0.5f), FF_SUCCESS);
  EXPECT_EQ(plugin.setHostIdentity(instance, nullptr, "1.0"), FF_SUCCESS);
  EXPECT_EQ(plugin.setSampleRate(instance, 44100), FF_SUCCESS);
  EXPECT_EQ(plugin.resize(instance, HostViewport{0, 0, 8, 8}), FF_SUCCESS);
  EXPECT_EQ(plugin.connect(instance), FF_SUCCESS);
  EXPECT_EQ(plugin.disconnect(instance), FF_SUCCESS);
}

TEST_F(ModuleInstanceTest, UnusableFramesFail) {
  HostTexture zeroSize{4, 4, 0, 0, 1};
  HostTexture* zero[] = {&zeroSize};
  HostTexture* missing[] = {nullptr};
  // Each frame announces one texture but brings none that can be drawn: no array, an array holding
  // null, and a texture with zero sizes.
  const FrameInput frames[] = {{1, nullptr}, {1, missing}, {1, zero}};
  for (const FrameInput& frame : frames) EXPECT_EQ(plugin.processFrame(instance, &frame), FF_FAIL);
  EXPECT_EQ(plugin.processFrame(instance, nullptr), FF_FAIL);
}

}  // namespace
}  // namespace moduletest
