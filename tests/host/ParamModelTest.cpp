// The parameter objects and their registration into the registry, without GL.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "host/QuickstartPlugin.h"

namespace {

using namespace ffglqs;

// Registration is for constructors; tests register from outside.
class ModelPlugin : public Plugin {
 public:
  ModelPlugin() : Plugin(false) {}
  using Plugin::RegisterFFTParam;
  using Plugin::RegisterHueColour;
  using Plugin::RegisterOptionParam;
  using Plugin::RegisterParam;
  using Plugin::RegisterRangeParam;
  using Plugin::RegisterRGBColour;
};

// One value sent to a three-option parameter. The stored value and the selection are kept apart
// because they can differ: 1.7 is stored as 1.7 but selects B, at index 1.
struct OptionCase {
  float sent;
  float stored;
  const char* selected;
};

// Googletest finds this through argument-dependent lookup, so it has to stay in the namespace of
// OptionCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.sent << " selects " << c.selected; }

class OptionSelectionTest : public ::testing::TestWithParam<OptionCase> {};

constexpr float kInf = std::numeric_limits<float>::infinity();

// With three options the truncated index must be 0 to 2. 2.9 truncates to 2 and -0.5 to 0, so both
// keep their value, while 3.0 and -2.0 fall outside and are stored as 0.
INSTANTIATE_TEST_SUITE_P(Values, OptionSelectionTest,
                         ::testing::Values(OptionCase{0.0f, 0.0f, "A"}, OptionCase{1.7f, 1.7f, "B"},
                                           OptionCase{2.9f, 2.9f, "C"}, OptionCase{-0.5f, -0.5f, "A"},
                                           OptionCase{3.0f, 0.0f, "A"}, OptionCase{-2.0f, 0.0f, "A"},
                                           OptionCase{1e30f, 0.0f, "A"},
                                           OptionCase{std::numeric_limits<float>::quiet_NaN(), 0.0f, "A"},
                                           OptionCase{kInf, 0.0f, "A"}, OptionCase{-kInf, 0.0f, "A"}),
                         [](const ::testing::TestParamInfo<OptionCase>& info) {
                           // Test names must be unique and made of letters, digits and
                           // underscores. The index makes them unique, and other characters become
                           // underscores: 1.7 prints as 1.700000 and gives Case1_1_700000.
                           std::string name = "Case" + std::to_string(info.index) + "_";
                           for (char c : std::to_string(info.param.sent)) name += std::isalnum(c) ? c : '_';
                           return name;
                         });

// Fractions keep their value while the truncated index selects; anything
// outside the list, including values with no integer part, selects option 0.
TEST_P(OptionSelectionTest, SelectsByTruncatedIndex) {
  // The default is B, so a case that ends on A shows that the value sent really selected option 0
  // and was not just ignored.
  auto option = MakeOptionParam("Mode", {{"A", 10.0f}, {"B", 20.0f}, {"C", 30.0f}}, 1);
  option->SetValue(GetParam().sent);
  EXPECT_EQ(option->GetValue(), GetParam().stored);
  EXPECT_EQ(option->GetCurrentName(), GetParam().selected);
  // The option values follow the letters: C gives 'C' - 'A' + 1 = 3, and so 30.
  EXPECT_EQ(option->GetCurrentValue(), 10.0f * static_cast<float>(GetParam().selected[0] - 'A' + 1));
  // What the plug-in shows and draws with is the selected index, never the fraction.
  EXPECT_EQ(option->GetEffectiveValue(), static_cast<float>(GetParam().selected[0] - 'A'));
}

TEST(OptionParam, DefaultIndexSelectsAtConstruction) {
  auto option = MakeOptionParam("Mode", {{"A", 10.0f}, {"B", 20.0f}, {"C", 30.0f}}, 2);
  EXPECT_EQ(option->GetValue(), 2.0f);
  EXPECT_EQ(option->GetCurrentName(), "C");
  // Index 5 in a list of two falls back to option 0, just as an outside value does when it is sent
  // later.
  auto outside = MakeOptionParam("Mode", {{"A", 10.0f}, {"B", 20.0f}}, 5);
  EXPECT_EQ(outside->GetValue(), 0.0f);
  EXPECT_EQ(outside->GetCurrentName(), "A");
  // An empty list has no option 0 to fall back on, so the name has to come back empty without
  // reading an element.
  auto empty = MakeOptionParam("Empty", {}, 0);
  EXPECT_EQ(empty->GetValue(), 0.0f);
  EXPECT_EQ(empty->GetCurrentName(), "");
}

TEST(ParamRegistration, RangeKeepsItsUnitsAndReportsItsRange) {
  ModelPlugin plugin;
  plugin.RegisterRangeParam(MakeRangeParam("Cols", 6.0f, {1.0f, 10.0f}));
  plugin.RegisterRangeParam(MakeIntegerRangeParam("Count", 12, {0.0f, 20.0f}));
  const ParamRecord* cols = plugin.FindRecord(0);
  ASSERT_NE(cols, nullptr);
  EXPECT_EQ(cols->type, FF_TYPE_STANDARD);
  EXPECT_EQ(cols->defaultValue, 6.0f);
  EXPECT_EQ(cols->rangeMinimum, 1.0f);
  EXPECT_EQ(cols->rangeMaximum, 10.0f);
  // A parameter without options still carries one element, with an empty name.
  ASSERT_EQ(cols->elements.size(), 1u);
  EXPECT_EQ(cols->elements[0].name, "");
  EXPECT_EQ(plugin.FindRecord(1)->type, FF_TYPE_INTEGER);
  EXPECT_EQ(plugin.FindRecord(1)->defaultValue, 12.0f);

  EXPECT_EQ(plugin.SetParamFloat(0, 7.5f), FF_SUCCESS);
  EXPECT_EQ(plugin.GetParamFloat(0), 7.5f);
  EXPECT_EQ(plugin.SetParamFloat(0, 99.0f), FF_SUCCESS);  // nothing clamps on the way in
  EXPECT_EQ(plugin.GetParamFloat(0), 99.0f);
  // Two parameters are registered, so index 2 is the first invalid one. Setting it reports
  // failure, but reading it answers 0, which a caller can't tell from a real value.
  EXPECT_EQ(plugin.SetParamFloat(2, 1.0f), FF_FAIL);
  EXPECT_EQ(plugin.GetParamFloat(2), 0.0f);
}

// The registry record and the parameter object hold separate numbers. For Gain the record's
// default is clamped from 1.5 to 1.0 while the object keeps 1.5, and for Under the record goes
// from -0.5 to 0.
TEST(ParamRegistration, PlainStandardFloatClampsOnlyTheRegistryDefault) {
  ModelPlugin plugin;
  plugin.RegisterParam(MakeParam("Gain", 1.5f));
  plugin.RegisterParam(MakeParam("Under", -0.5f));
  plugin.RegisterParam(MakeParam("Shift", FF_TYPE_INTEGER, 7.0f));
  EXPECT_EQ(plugin.FindRecord(0)->defaultValue, 1.0f);
  EXPECT_EQ(plugin.GetParamFloat(0), 1.5f);
  EXPECT_EQ(plugin.FindRecord(1)->defaultValue, 0.0f);
  EXPECT_EQ(plugin.FindRecord(2)->defaultValue, 7.0f);  // only type 10 is a 0..1 slider
  EXPECT_EQ(plugin.FindRecord(0)->rangeMaximum, 1.0f);
}

TEST(ParamRegistration, OptionElementsCarryTheirPosition) {
  ModelPlugin plugin;
  // The values 0.3, 7 and -1 are deliberately unlike the positions 0, 1 and 2, so a record that
  // passed on the options' own values would fail below.
  plugin.RegisterOptionParam(MakeOptionParam("Mode", {{"A", 0.3f}, {"B", 7.0f}, {"C", -1.0f}}, 2));
  const ParamRecord* record = plugin.FindRecord(0);
  ASSERT_EQ(record->elements.size(), 3u);
  const char* names[] = {"A", "B", "C"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(record->elements[i].name, names[i]);
    EXPECT_EQ(record->elements[i].value, static_cast<float>(i));
  }
  EXPECT_EQ(record->type, FF_TYPE_OPTION);
  EXPECT_EQ(record->defaultValue, 2.0f);
  EXPECT_EQ(record->rangeMinimum, 0.0f);
  // The range stays 0 to 1 even though the default is 2, so it must not be used as the limit for
  // an option's index.
  EXPECT_EQ(record->rangeMaximum, 1.0f);
}

TEST(ParamRegistration, TextFileBoolAndFFTRecords) {
  ModelPlugin plugin;
  plugin.RegisterParam(MakeTextParam("Title", "hi"));
  plugin.RegisterParam(MakeFileParam("Clip", {"mov"}, "a.mov"));
  plugin.RegisterParam(MakeBoolParam("On", true));
  plugin.RegisterFFTParam(MakeFFTParam("Spectrum", 8));
  // A plain object claiming a text type has no text to offer.
  plugin.RegisterParam(MakeParam("Fake", FF_TYPE_FILE, 0.0f));

  EXPECT_EQ(plugin.FindRecord(0)->defaultText, "hi");
  // A text parameter has the single element of a plain parameter, while a file parameter has none
  // and lists its extensions instead.
  EXPECT_EQ(plugin.FindRecord(0)->elements.size(), 1u);
  EXPECT_EQ(plugin.FindRecord(1)->defaultText, "a.mov");
  EXPECT_EQ(plugin.FindRecord(1)->fileExtensions, std::vector<std::string>{"mov"});
  EXPECT_TRUE(plugin.FindRecord(1)->elements.empty());
  EXPECT_EQ(plugin.FindRecord(2)->defaultValue, 1.0f);
  EXPECT_EQ(plugin.FindRecord(3)->type, FF_TYPE_BUFFER);
  EXPECT_EQ(plugin.FindRecord(3)->usage, kParamUsageFFT);
  // The record gets one element for each bin, so the 8 bins asked for become 8 elements.
  EXPECT_EQ(plugin.FindRecord(3)->elements.size(), 8u);
  EXPECT_EQ(plugin.FindRecord(4)->defaultText, "");
  EXPECT_TRUE(plugin.FindRecord(4)->fileExtensions.empty());
  EXPECT_EQ(MakeFFTParam("Default")->Bins().size(), kDefaultFFTBinCount);
}

TEST(ParamRegistration, ColourGroups) {
  ModelPlugin plugin;
  // One call registers four parameters and the next one three, which makes seven in all. The first
  // of each group takes the bare name and the others add a suffix, so later indices shift by the
  // whole group.
  plugin.RegisterHueColour("tint");
  plugin.RegisterRGBColour("glow");
  const struct {
    const char* name;
    std::uint32_t type;
    float defaultValue;
  } expected[] = {
      {"tint", FF_TYPE_HUE, 0.0f},
      {"tint_saturation", FF_TYPE_SATURATION, 0.0f},
      {"tint_brightness", FF_TYPE_BRIGHTNESS, 1.0f},
      {"tint_alpha", FF_TYPE_ALPHA, 1.0f},
      {"glow", FF_TYPE_RED, 0.5f},
      {"glow_green", FF_TYPE_GREEN, 0.5f},
      {"glow_blue", FF_TYPE_BLUE, 0.5f},
  };
  // The loop dereferences each record it finds, so a short list has to stop the test here.
  ASSERT_EQ(plugin.GetNumParams(), 7u);
  for (std::uint32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(expected[i].name);
    const ParamRecord* record = plugin.FindRecord(i);
    EXPECT_EQ(record->name, expected[i].name);
    EXPECT_EQ(record->type, expected[i].type);
    EXPECT_EQ(record->defaultValue, expected[i].defaultValue);
    // Reading through the plug-in checks the parameter object too, since its value is held apart
    // from the record's default.
    EXPECT_EQ(plugin.GetParamFloat(i), expected[i].defaultValue);
  }
}

TEST(ParamLookup, FindParamMatchesTheExactName) {
  ModelPlugin plugin;
  plugin.RegisterRangeParam(MakeRangeParam("Volume_3D", 0.25f, {0.0f, 1.0f}));
  plugin.RegisterRangeParam(MakeRangeParam("Mix", 1.0f, {0.0f, 1.0f}));
  plugin.RegisterRangeParam(MakeRangeParam("Mix", 0.5f, {0.0f, 1.0f}));
  ASSERT_NE(plugin.FindParam("Volume_3D"), nullptr);
  EXPECT_EQ(plugin.FindParam("Volume_3D")->GetValue(), 0.25f);
  // Registration accepts a repeated name, but lookup by name reaches only the first, so the second
  // Mix with 0.5 can be reached only by its index.
  EXPECT_EQ(plugin.FindParam("Mix")->GetValue(), 1.0f);  // the first of equal names
  // The misses cover a space for the underscore, other case, a shorter name, a trailing space, an
  // empty name and a longer one, so neither prefixes nor display names match.
  for (const char* miss : {"Volume 3D", "volume_3d", "Volume_3", "Volume_3D ", "", "Mixer"}) {
    SCOPED_TRACE(miss);
    EXPECT_EQ(plugin.FindParam(miss), nullptr);
  }
}

TEST(ParamTexts, TextHooksOnlyServeTextParameters) {
  ModelPlugin plugin;
  plugin.RegisterParam(MakeTextParam("Title", "hi"));
  plugin.RegisterRangeParam(MakeRangeParam("Level", 0.5f, {0.0f, 1.0f}));
  EXPECT_EQ(plugin.SetParamText(0, "there"), FF_SUCCESS);
  // On success the result is the text's address as an integer, so it has to be compared with
  // FF_FAIL before it is cast to a pointer.
  EXPECT_STREQ(reinterpret_cast<const char*>(plugin.GetParamText(0)), "there");
  EXPECT_EQ(plugin.SetParamText(1, "x"), FF_FAIL);
  EXPECT_EQ(plugin.GetParamText(1), FF_FAIL);
  // Index 2 lies past the two registered parameters and fails in the same way as the range
  // parameter at index 1.
  EXPECT_EQ(plugin.SetParamText(2, "x"), FF_FAIL);
  EXPECT_EQ(plugin.GetParamText(2), FF_FAIL);
  // Only numbers are formatted for display, so a text parameter is refused here.
  EXPECT_EQ(plugin.FormatParamDisplay(0), FF_FAIL);
  // A null text is accepted and stored as an empty one, so reading it back still gives a valid
  // string.
  EXPECT_EQ(plugin.SetParamText(0, nullptr), FF_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<const char*>(plugin.GetParamText(0)), "");
}

// The display buffer is shared: the second request overwrites the first.
TEST(ParamTexts, DisplayBufferIsSharedByAllInstances) {
  ModelPlugin first;
  ModelPlugin second;
  first.RegisterRangeParam(MakeRangeParam("A", 0.5f, {0.0f, 1.0f}));
  // The default lies far outside the range and is not clamped. Its text fills 15 characters, which
  // leaves one byte for the terminator.
  second.RegisterRangeParam(MakeRangeParam("B", 12345678.0f, {0.0f, 1.0f}));
  const auto* a = reinterpret_cast<const char*>(first.FormatParamDisplay(0));
  const auto* b = reinterpret_cast<const char*>(second.FormatParamDisplay(0));
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::memcmp(b, "12345678.000000\0", 16), 0);
  // The result is not used; the call matters because it changes the bytes b points to. A caller
  // has to copy a display text before asking for the next one, even from another plug-in object.
  first.FormatParamDisplay(0);
  // Eight characters and eight zeros: the shorter text must leave nothing of the longer one behind
  // it.
  EXPECT_EQ(std::memcmp(b, "0.500000\0\0\0\0\0\0\0\0", 16), 0);
}

}  // namespace
