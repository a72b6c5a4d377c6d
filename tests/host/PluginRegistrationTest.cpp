// The information block: fixed-size fields and owned texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/PluginRegistration.h"

namespace {

PluginRegistrationData named(const char* uniqueId, const char* name) {
  PluginRegistrationData data;
  data.uniqueId = uniqueId;
  data.name = name;
  return data;
}

// Longer texts are cut and shorter ones filled up with zero bytes. A text that fills its field
// exactly, such as the 16 characters of the second row, leaves no room for a terminator.
TEST(PluginRegistration, FixedFieldsStopAtTheirSize) {
  const struct {
    const char* uniqueId;
    const char* name;
    const char* idBytes;    // 4 bytes
    const char* nameBytes;  // 16 bytes
  } cases[] = {
      {"ZT61", "Vyx GlowFigures", "ZT61", "Vyx GlowFigures\0"},
      {"ABC", "Sixteen chars!!!", "ABC\0", "Sixteen chars!!!"},
      {"TOOLONG", "A name far longer than sixteen", "TOOL", "A name far longe"},
      {"", "", "\0\0\0\0", "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PluginRegistration registration(named(c.uniqueId, c.name));
    // Comparing bytes covers the padding as well, and does not read past a field that has no
    // terminator, as a string comparison would.
    EXPECT_EQ(std::memcmp(registration.info()->uniqueId, c.idBytes, 4), 0);
    EXPECT_EQ(std::memcmp(registration.info()->name, c.nameBytes, 16), 0);
  }
}

TEST(PluginRegistration, TextsAreOwnedCopies) {
  std::string description = "first";
  PluginRegistrationData data = named("ABCD", "N");
  data.description = description.c_str();
  data.about = "about";
  PluginRegistration registration(data);
  // Changing the source after construction shows whether the registration kept a copy or only the
  // pointer.
  description = "changed afterwards";
  EXPECT_STREQ(registration.extendedInfo()->description, "first");
  EXPECT_STREQ(registration.extendedInfo()->about, "about");
  // The extended block must start exactly 32 bytes after the information block.
  EXPECT_EQ(reinterpret_cast<const char*>(registration.extendedInfo()),
            reinterpret_cast<const char*>(registration.info()) + 32);
}

// The inner scope destroys the registration, after which the process-wide pointer must be null
// again.
TEST(PluginRegistration, TheLatestIsPublishedUntilItGoes) {
  {
    PluginRegistration registration(named("ABCD", "N"));
    EXPECT_EQ(processRegistration(), &registration);
  }
  EXPECT_EQ(processRegistration(), nullptr);
}

}  // namespace
