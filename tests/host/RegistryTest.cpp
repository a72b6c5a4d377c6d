// The registry's mutable parts and the events they raise.
#include <gtest/gtest.h>

#include "host/CFFGLPluginManager.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry.RegisterFloatRecord(0, "Level", FF_TYPE_STANDARD, 0.5f);
    registry.RegisterOptionRecord(1, "Mode", 3, 1.0f);
    // Set without raising, because a display name starts out empty and the tests need a known text
    // with no event pending.
    registry.SetParamDisplayName(0, "Level", false);
  }
  // The index must be registered, since FindRecord answers null for an unknown one.
  std::uint64_t eventsOf(std::uint32_t index) const { return registry.FindRecord(index)->pendingEvents; }

  CFFGLPluginManager registry{false};
};

// The steps build on each other, so their order matters: each text is compared with the one the
// step before left. The third leaves Levels without an event, which makes Level a real change in
// the fourth.
TEST_F(RegistryTest, DisplayNameRaisesOnlyARealChange) {
  const struct {
    const char* text;
    bool raise;
    std::uint64_t events;
  } steps[] = {
      {"Level", true, 0},                           // same text
      {"Level", false, 0},                          // same text, not raised
      {"Levels", false, 0},                         // changed, not raised
      {"Level", true, FF_EVENT_FLAG_DISPLAY_NAME},  // different length
      {"Lever", true, FF_EVENT_FLAG_DISPLAY_NAME},  // same length, different bytes
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text);
    // Pending events add up, so they are cleared to see only what this step raises.
    registry.FindRecord(0)->pendingEvents = 0;
    registry.SetParamDisplayName(0, step.text, step.raise);
    EXPECT_EQ(registry.FindRecord(0)->displayName, step.text);
    EXPECT_EQ(eventsOf(0), step.events);
  }
}

TEST_F(RegistryTest, VisibilityRaisesOnlyARealChange) {
  // Records start visible, so setting true again is no change and raises nothing.
  registry.SetParamVisibility(0, true, true);
  EXPECT_EQ(eventsOf(0), 0u);
  registry.SetParamVisibility(0, false, true);
  EXPECT_FALSE(registry.FindRecord(0)->visible);
  EXPECT_EQ(eventsOf(0), FF_EVENT_FLAG_VISIBILITY);
  registry.SetParamDisplayName(0, "Other", true);
  // The second event joins the first instead of replacing it.
  EXPECT_EQ(eventsOf(0), FF_EVENT_FLAG_VISIBILITY | FF_EVENT_FLAG_DISPLAY_NAME);
}

TEST_F(RegistryTest, ReplaceOptionElementsNeedsAnOptionAndMatchingLists) {
  // Two names but one value: the call is refused as a whole and the three old elements stay.
  registry.ReplaceOptionElements(1, {"X", "Y"}, {0.0f}, true);  // lengths differ
  EXPECT_EQ(registry.FindRecord(1)->elements.size(), 3u);
  // The lists match here, so only the kind of the parameter can be the reason for the refusal.
  registry.ReplaceOptionElements(0, {"X"}, {0.0f}, true);  // not an option
  EXPECT_EQ(registry.FindRecord(0)->elements.size(), 1u);
  // The combined flags are 0 only if neither refused call raised an event, although both asked for
  // one.
  EXPECT_EQ(eventsOf(0) | eventsOf(1), 0u);

  // A valid call replaces the whole list, so three elements become two, and the pointer is fetched
  // after that.
  registry.ReplaceOptionElements(1, {"X", "Y"}, {4.0f, 5.0f}, true);
  const ParamRecord* mode = registry.FindRecord(1);
  ASSERT_EQ(mode->elements.size(), 2u);
  EXPECT_EQ(mode->elements[1].name, "Y");
  EXPECT_EQ(mode->elements[1].value, 5.0f);
  EXPECT_EQ(eventsOf(1), FF_EVENT_FLAG_ELEMENTS);
}

// Index 7 was never registered, and the calls must not create it. Parameter 0 has a single
// element, so element 1 lies just past its end.
TEST_F(RegistryTest, UnknownIndicesAndElementsChangeNothing) {
  registry.SetParamDisplayName(7, "X", true);
  registry.SetParamVisibility(7, false, true);
  registry.SetParamGroup(7, "G");
  registry.SetParamRange(7, 2.0f, 3.0f);
  registry.RaiseParamEvents(7, 1);
  registry.SetParamElementValue(0, 1, 9.0f);
  registry.SetParamElementInfo(0, 1, "n", 9.0f);
  EXPECT_EQ(registry.FindRecord(7), nullptr);
  EXPECT_EQ(registry.GetNumParams(), 2u);
  EXPECT_EQ(registry.FindRecord(0)->elements.size(), 1u);

  // The same methods with valid indices do take effect; element 2 is the last of the three.
  registry.SetParamElementInfo(1, 2, "third", 2.0f);
  EXPECT_EQ(registry.FindRecord(1)->elements[2].name, "third");
  registry.RaiseParamEvents(1, FF_EVENT_FLAG_ELEMENTS);
  EXPECT_EQ(eventsOf(1), FF_EVENT_FLAG_ELEMENTS);
}

// The number of elements depends on the kind: none for a boolean, five for the buffer as asked,
// one for a text. A boolean's true is kept as the default 1.0.
TEST(RegistryRecords, KindsStartAsTheHostExpects) {
  CFFGLPluginManager registry(true);
  registry.RegisterBoolRecord(0, "On", FF_TYPE_BOOLEAN, true);
  registry.RegisterBufferRecord(1, "Wave", 5, 0);
  registry.RegisterTextRecord(2, "Title", FF_TYPE_TEXT, "t");
  const ParamRecord* on = registry.FindRecord(0);
  EXPECT_EQ(on->defaultValue, 1.0f);
  EXPECT_TRUE(on->elements.empty());
  EXPECT_TRUE(on->visible);
  EXPECT_EQ(on->displayName, "");
  EXPECT_EQ(on->group, "");
  EXPECT_EQ(registry.FindRecord(1)->elements.size(), 5u);
  EXPECT_EQ(registry.FindRecord(1)->defaultValue, 0.0f);
  EXPECT_EQ(registry.FindRecord(2)->elements.size(), 1u);
  EXPECT_TRUE(registry.IsCapability16Supported());
  EXPECT_TRUE(registry.IsTimeSupported());
  EXPECT_EQ(registry.GetMinInputs(), 0);
}

}  // namespace
