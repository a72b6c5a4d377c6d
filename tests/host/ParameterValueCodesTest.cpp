// Codes 7, 8 and 9: values and texts through the host records.
#include <cmath>
#include <limits>

#include "tests/host/DispatchFixture.h"

namespace hostprobe {
namespace {

FFResult setFloat(HostProbePlugin* instance, std::uint32_t index, float value) {
  ParamValueRecord record{index, {}};
  record.value.floatValue = value;
  return call(FF_SET_PARAMETER, addressOf(&record), instance);
}

FFResult setText(HostProbePlugin* instance, std::uint32_t index, const char* text) {
  ParamValueRecord record{index, {}};
  record.value.text = text;
  return call(FF_SET_PARAMETER, addressOf(&record), instance);
}

TEST_F(DispatchTest, FloatValueRoundTripsBitForBit) {
  ParamValueRecord record{kLevel, {}};
  const std::uint32_t half = 0x3F000000u;
  std::memcpy(&record.value.floatValue, &half, sizeof half);
  EXPECT_EQ(callInstance(FF_SET_PARAMETER, addressOf(&record)), FF_SUCCESS);
  EXPECT_EQ(callInstance(FF_GET_PARAMETER, kLevel), 0x3F000000u);

  // Values in the parameter's own units are stored unclamped.
  EXPECT_EQ(setFloat(instance, kLevel, 7.5f), FF_SUCCESS);
  EXPECT_EQ(floatOf(callInstance(FF_GET_PARAMETER, kLevel)), 7.5f);
  EXPECT_EQ(setFloat(instance, kLevel, 42.0f), FF_SUCCESS);
  EXPECT_EQ(floatOf(callInstance(FF_GET_PARAMETER, kLevel)), 42.0f);
}

TEST_F(DispatchTest, OptionValuesSelectThroughTheEntryPoint) {
  const struct {
    float sent;
    float stored;
  } cases[] = {{2.9f, 2.9f},
               {1.0f, 1.0f},
               {3.0f, 0.0f},
               {-2.0f, 0.0f},
               // A value that is no number takes the default, option 1.
               {std::numeric_limits<float>::quiet_NaN(), 1.0f},
               {std::numeric_limits<float>::infinity(), 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    EXPECT_EQ(setFloat(instance, kMode, c.sent), FF_SUCCESS);
    EXPECT_EQ(floatOf(callInstance(FF_GET_PARAMETER, kMode)), c.stored);
  }
}

// Found by `vyxhost validate` (check "parameters"): NaN sent through code 8
// came back through code 9, and hosts show or record what they read.
TEST_F(DispatchTest, ValuesThatAreNoNumberAreStoredAsTheDefault) {
  const float level = floatOf(call(FF_GET_PARAMETER_DEFAULT, kLevel, nullptr));
  for (float sent : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                     -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(sent);
    ASSERT_EQ(setFloat(instance, kLevel, 7.5f), FF_SUCCESS);
    EXPECT_EQ(setFloat(instance, kLevel, sent), FF_SUCCESS);
    EXPECT_EQ(floatOf(callInstance(FF_GET_PARAMETER, kLevel)), level);
  }
  // The largest finite values are numbers and are kept as sent.
  EXPECT_EQ(setFloat(instance, kLevel, -1e30f), FF_SUCCESS);
  EXPECT_EQ(floatOf(callInstance(FF_GET_PARAMETER, kLevel)), -1e30f);
}

TEST_F(DispatchTest, TextParametersRouteAsText) {
  EXPECT_STREQ(textOf(callInstance(FF_GET_PARAMETER, kTitle)), "hello");
  EXPECT_EQ(setText(instance, kTitle, "world"), FF_SUCCESS);
  EXPECT_STREQ(textOf(callInstance(FF_GET_PARAMETER, kTitle)), "world");
  EXPECT_EQ(setText(instance, kClip, "other.mp4"), FF_SUCCESS);
  EXPECT_STREQ(textOf(callInstance(FF_GET_PARAMETER, kClip)), "other.mp4");

  // A null text pointer counts as the empty text.
  EXPECT_EQ(setText(instance, kTitle, nullptr), FF_SUCCESS);
  EXPECT_STREQ(textOf(callInstance(FF_GET_PARAMETER, kTitle)), "");
}

TEST_F(DispatchTest, UnknownIndexRoutesAsAFloatAndFails) {
  EXPECT_EQ(setFloat(instance, kParamCount, 1.0f), FF_FAIL);
  EXPECT_EQ(callInstance(FF_GET_PARAMETER, kParamCount), bitsOf(0.0f));
}

TEST_F(DispatchTest, DisplayTextIsPrintfOfTheValueIn16Bytes) {
  const struct {
    std::uint32_t index;
    float value;
    const char* bytes;  // the 16 bytes of the display buffer
  } cases[] = {
      {kLevel, 0.25f, "0.250000\0\0\0\0\0\0\0\0"},
      {kLevel, 6.0f, "6.000000\0\0\0\0\0\0\0\0"},
      {kMode, 2.0f, "2.000000\0\0\0\0\0\0\0\0"},  // an option shows its index
      {kLevel, -3.5f, "-3.500000\0\0\0\0\0\0\0"},
      // 1234567890 is 1234567936 as a float: 17 characters, cut to 15 and terminated.
      {kLevel, 1234567890.0f, "1234567936.0000\0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    ASSERT_EQ(setFloat(instance, c.index, c.value), FF_SUCCESS);
    const FFResult answer = callInstance(FF_GET_PARAMETER_DISPLAY, c.index);
    ASSERT_NE(answer, FF_FAIL);
    EXPECT_EQ(std::memcmp(textOf(answer), c.bytes, 16), 0) << std::string(textOf(answer), 16);
  }
}

TEST_F(DispatchTest, DisplayTextFailsForTextFileAndUnknownParameters) {
  for (std::uint32_t index : {static_cast<std::uint32_t>(kTitle), static_cast<std::uint32_t>(kClip),
                              static_cast<std::uint32_t>(kParamCount)}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(callInstance(FF_GET_PARAMETER_DISPLAY, index), FF_FAIL);
  }
}

// Numbers land in the parameter objects; the registry defaults stay.
TEST_F(DispatchTest, ValuesDoNotTouchTheRegistry) {
  EXPECT_EQ(setFloat(instance, kGain, 0.25f), FF_SUCCESS);
  EXPECT_EQ(instance->FindRecord(kGain)->defaultValue, 1.0f);
  EXPECT_EQ(floatOf(callInstance(FF_GET_PARAMETER, kGain)), 0.25f);
}

}  // namespace
}  // namespace hostprobe
