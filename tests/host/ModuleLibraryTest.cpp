// The built module without GL: information records, the prototype's answers
// and the failures of the code table.
#include <cstring>

#include "tests/host/ModuleFixture.h"

namespace moduletest {
namespace {

// Questions the built module without an instance, partly by raw codes and partly through the
// library wrapper's methods. Answers come back as integers that may be a number, a status or an
// address, so the tests cast them according to the code they sent. The module is shared by the
// whole test process, so the prototype that one test drops or rebuilds is the one later tests
// meet.
TEST(Module, InformationRecordBytes) {
  // Bytes 0 to 7 are two little-endian 32-bit numbers, 2 and 1. Bytes 8 to 11 are the id, and
  // bytes 12 to 27 the name field, whose 15 characters leave one zero at byte 27.
  const unsigned char expected[32] = {2,   0,   0,   0,   1,   0,   0,   0,   'Z', 'T', '6', '1', 'V', 'y', 'x', ' ',
                                      'G', 'l', 'o', 'w', 'F', 'i', 'g', 'u', 'r', 'e', 's', 0,   0,   0,   0,   0};
  const FFResult info = glowFigures().call(FF_GET_INFO, 0, nullptr);
  // The comparison below reads from this address, so a null answer has to end the test here.
  ASSERT_NE(info, 0u);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(info), expected, sizeof expected), 0);
}

TEST(Module, ExtendedInformationFollowsAt32) {
  const FFResult info = glowFigures().call(FF_GET_INFO, 0, nullptr);
  const FFResult extended = glowFigures().call(FF_GET_EXTENDED_INFO, 0, nullptr);
  EXPECT_EQ(extended, info + 32);
  const auto* record = reinterpret_cast<const PluginExtendedInfoRecord*>(extended);
  EXPECT_EQ(record->pluginMajorVersion, 1u);
  EXPECT_EQ(record->pluginMinorVersion, 0u);
  ASSERT_NE(record->description, nullptr);
  ASSERT_NE(record->about, nullptr);
  EXPECT_STREQ(record->description, "");
  EXPECT_STREQ(record->about, "");
  EXPECT_EQ(record->extendedDataSize, 0u);
  EXPECT_EQ(record->extendedData, nullptr);
}

TEST(Module, EffectParametersLeadTheList) {
  const hostkit::PluginLibrary& plugin = glowFigures();
  const FFResult count = plugin.parameterCount();
  // The module may list more parameters after these, so only a lower bound is checked.
  ASSERT_GE(count, std::size(kEffectParams));
  for (std::uint32_t i = 0; i < std::size(kEffectParams); ++i) {
    const EffectParam& p = kEffectParams[i];
    SCOPED_TRACE(p.name);
    EXPECT_STREQ(plugin.parameterName(i), p.name);
    EXPECT_EQ(plugin.parameterType(i), FF_TYPE_STANDARD);
    EXPECT_EQ(hostkit::floatFromResult(plugin.parameterDefault(i)), p.defaultValue);
    // No expected limit is -1, so a limit the call fails to write shows up as a mismatch.
    float minimum = -1.0f, maximum = -1.0f;
    EXPECT_EQ(plugin.range(i, &minimum, &maximum), FF_SUCCESS);
    EXPECT_EQ(minimum, p.minimum);
    EXPECT_EQ(maximum, p.maximum);
    EXPECT_EQ(plugin.elementCount(i), 1u);
    EXPECT_EQ(plugin.parameterUsage(i), 0u);
    EXPECT_EQ(plugin.visibility(i), FF_TRUE);
    EXPECT_EQ(plugin.fileExtensionCount(i), 0u);
    EXPECT_EQ(plugin.indexMarkCount(i), 0u);
    // The marks reveal any write to the buffer. It has no terminator, so it is compared as bytes.
    char group[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(plugin.parameterGroup(i, group, sizeof group), FF_SUCCESS);
    EXPECT_EQ(std::memcmp(group, "####", 4), 0);  // an empty group copies nothing
  }
  // The count is the first index past the end. A name is an address and fails as null, while a
  // type fails as FF_FAIL.
  EXPECT_EQ(plugin.parameterName(static_cast<std::uint32_t>(count)), nullptr);
  EXPECT_EQ(plugin.parameterType(static_cast<std::uint32_t>(count)), FF_FAIL);
}

TEST(Module, CapabilitiesAndThumbnail) {
  const hostkit::PluginLibrary& plugin = glowFigures();
  EXPECT_EQ(plugin.capability(5), 1u);
  EXPECT_EQ(plugin.capability(10), 1u);
  EXPECT_EQ(plugin.capability(11), 1u);
  EXPECT_EQ(plugin.capability(16), 0u);
  EXPECT_EQ(plugin.capability(4), 0u);
  // The sizes start at 3 so that the zeros below prove the failing call wrote them.
  ThumbnailRecord thumbnail{3, 3, nullptr};
  EXPECT_EQ(plugin.thumbnail(&thumbnail), FF_FAIL);
  EXPECT_EQ(thumbnail.width, 0u);
  EXPECT_EQ(thumbnail.height, 0u);
  EXPECT_EQ(plugin.prototypeText(), 0u);
}

TEST(Module, PrototypeOutlivesDeinitialiseAsANewOne) {
  const hostkit::PluginLibrary& plugin = glowFigures();
  const FFResult before = plugin.parameterCount();
  // The count and name that follow are asked without an initialise, so the module has to rebuild
  // its prototype on demand, with the same list in the same order.
  EXPECT_EQ(plugin.deinitialise(), FF_SUCCESS);
  EXPECT_EQ(plugin.parameterCount(), before);
  EXPECT_STREQ(plugin.parameterName(7), "Volume_3D");
  EXPECT_EQ(plugin.deinitialise(), FF_SUCCESS);
  EXPECT_EQ(plugin.initialise(), FF_SUCCESS);
  EXPECT_EQ(plugin.parameterCount(), before);
}

TEST(Module, UnknownCodesFail) {
  for (std::uint32_t code : {1u, 3u, 11u, 12u, 14u, 24u, 25u, 26u, 27u, 28u, 29u, 30u, 52u, 1000u}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(glowFigures().call(code, 0, nullptr), FF_FAIL);
  }
}

TEST(Module, InstanceCodesFailWithoutHandleOrRecord) {
  // With neither an instance nor a record passed, these codes must fail before they use either
  // one.
  for (std::uint32_t code : {7u, 8u, 9u, 16u, 17u, 19u, 20u, 21u, 22u, 23u, 37u, 38u, 39u, 40u, 46u, 49u, 51u}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(glowFigures().call(code, 0, nullptr), FF_FAIL);
  }
  EXPECT_EQ(glowFigures().call(FF_INSTANTIATE_GL, 0, nullptr), FF_FAIL);
  EXPECT_EQ(glowFigures().call(FF_GET_RANGE, 0, nullptr), FF_FAIL);
  EXPECT_EQ(glowFigures().call(FF_GET_PARAM_GROUP, 0, nullptr), FF_FAIL);
  // An element name is returned as an address, so its failure is 0. FF_FAIL would look like a
  // pointer to the caller.
  EXPECT_EQ(glowFigures().call(FF_GET_PARAM_ELEMENT_NAME, 0, nullptr), 0u);
}

}  // namespace
}  // namespace moduletest
