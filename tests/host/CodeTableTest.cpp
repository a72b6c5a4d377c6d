// The code table as a host meets it: which codes need an instance, which
// answer from the prototype, and how unknown codes and missing records fail.
#include <vector>

#include "tests/host/DispatchFixture.h"

namespace hostprobe {
namespace {

// Each code is tried with a null handle and with the fixture's instance, because a handler may
// branch on the handle. SetUp clears the constructed counter after making that instance, so a
// count of 0 at the end means that no prototype was built either.
TEST_F(DispatchTest, UnknownCodesFailWithoutSideEffects) {
  const std::vector<std::uint32_t> unknownCodes = {1,  3,  11, 12, 14, 24, 25,   26,
                                                   27, 28, 29, 30, 52, 53, 1000, 0xFFFFFFFFu};
  for (std::uint32_t code : unknownCodes) {
    SCOPED_TRACE(code);
    EXPECT_EQ(call(code), FF_FAIL);
    EXPECT_EQ(callInstance(code, 1), FF_FAIL);
  }
  // No prototype was made and no hook ran.
  EXPECT_EQ(probeLog().constructed, 0);
  // The counters start at zero and are only incremented, so a zero sum proves that each of them is
  // zero.
  EXPECT_EQ(probeLog().connectCalls + probeLog().disconnectCalls + probeLog().frames + probeLog().releaseCalls +
                probeLog().eventPolls,
            0);
}

// Every instance-bound code, given a well-formed input, fails for a null handle.
TEST_F(DispatchTest, InstanceCodesFailWithoutAHandle) {
  // These records are filled in completely, so that the null handle is the only reason left for a
  // failure. For example, the texture has non-zero sizes, because a zero hardware size makes a
  // frame fail even with an instance.
  ParamValueRecord value{kLevel, {}};
  value.value.floatValue = 0.5f;
  HostTexture texture{4, 4, 4, 4, 1};
  HostTexture* textures[] = {&texture};
  FrameInput frame{1, textures};
  double seconds = 1.0;
  HostViewport viewport{0, 0, 8, 8};
  ElementValueRecord element{kLevel, 0, 0.5f};
  BeatRecord beat{100.0f, 0.5f};
  HostIdentityRecord identity{"host", "1"};
  PendingEvent slots[2]{};
  EventsRecord events{2, slots};
  char buffer[8] = {};
  StringBufferRecord display{kLevel, buffer, sizeof buffer};

  const struct {
    std::uint32_t code;
    std::uint64_t input;
  } cases[] = {
      {FF_GET_PARAMETER_DISPLAY, kLevel},
      {FF_SET_PARAMETER, addressOf(&value)},
      {FF_GET_PARAMETER, kLevel},
      {FF_GET_INPUT_STATUS, 0},
      {FF_PROCESS_OPENGL, addressOf(&frame)},
      {FF_DEINSTANTIATE_GL, 0},
      {FF_SET_TIME, addressOf(&seconds)},
      {FF_CONNECT, 0},
      {FF_DISCONNECT, 0},
      {FF_RESIZE, addressOf(&viewport)},
      {FF_SET_PARAM_ELEMENT_VALUE, addressOf(&element)},
      {FF_SET_BEATINFO, addressOf(&beat)},
      {FF_SET_HOSTINFO, addressOf(&identity)},
      {FF_SET_SAMPLERATE, 44100},
      {FF_GET_PARAM_EVENTS, addressOf(&events)},
      {FF_ENABLE_PLUGIN_CAP, 16},
      {FF_GET_PARAM_DISPLAY_NAME, addressOf(&display)},
  };
  // The handle has to be tested before the input is used. The counters and buffers checked after
  // the loop show whether a handler got further than that.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(call(c.code, c.input, nullptr), FF_FAIL);
  }
  EXPECT_EQ(probeLog().connectCalls + probeLog().disconnectCalls + probeLog().frames + probeLog().releaseCalls +
                probeLog().eventPolls,
            0);
  // The count is read as a capacity and overwritten with the number of entries delivered. A value
  // still at 2 therefore shows that the record was left alone.
  EXPECT_EQ(events.count, 2u);
  EXPECT_EQ(buffer[0], '\0');
}

TEST_F(DispatchTest, RecordTakingCodesFailForANullRecord) {
  // These codes need an instance, so a real one is passed and the null record becomes the only
  // cause of failure.
  for (std::uint32_t code : {FF_SET_PARAMETER, FF_PROCESS_OPENGL, FF_SET_TIME, FF_RESIZE, FF_SET_PARAM_ELEMENT_VALUE,
                             FF_SET_BEATINFO, FF_SET_HOSTINFO, FF_GET_PARAM_EVENTS, FF_GET_PARAM_DISPLAY_NAME}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(callInstance(code, 0), FF_FAIL);
  }
  // These codes work without an instance, so they go through the prototype, which is made when
  // first needed.
  for (std::uint32_t code : {FF_GET_RANGE, FF_GET_THUMBNAIL, FF_GET_PARAM_ELEMENT_INDEX, FF_GET_PARAM_GROUP,
                             FF_GET_PARAM_ELEMENT_DEFAULT, FF_INSTANTIATE_GL}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(call(code, 0), FF_FAIL);
  }
  // Codes answering a text address answer null instead.
  for (std::uint32_t code : {FF_GET_PARAM_ELEMENT_NAME, FF_GET_FILE_PARAMETER_EXTENSION}) {
    SCOPED_TRACE(code);
    // The host reads this answer as a character pointer. FF_FAIL is a non-zero number and would
    // look like an address, so a failure has to be reported as null.
    EXPECT_EQ(call(code, 0), 0u);
  }
  EXPECT_EQ(probeLog().frames, 0);
  // Code 18 made no instance: only the prototype was constructed.
  EXPECT_EQ(probeLog().liveInstances, 2);
}

TEST_F(DispatchTest, PrototypeAnswersParameterDescriptions) {
  EXPECT_EQ(call(FF_GET_NUM_PARAMETERS), kParamCount);

  // Offsets select one member of a colour group: kTint + 2 is index 8, the brightness entry of
  // 6..9, and kGlowRed + 2 is index 12, the blue entry of 10..12. Clip has no elements, because
  // its two extensions are counted by a separate code.
  const struct {
    std::uint32_t index;
    const char* name;
    std::uint32_t type;
    std::uint32_t elements;
    std::uint32_t usage;
  } cases[] = {
      {kLevel, "Level", FF_TYPE_STANDARD, 1, 0},
      {kMode, "Mode", FF_TYPE_OPTION, 3, 0},
      {kTitle, "Title", FF_TYPE_TEXT, 1, 0},
      {kClip, "Clip", FF_TYPE_FILE, 0, 0},
      {kEnabled, "Enabled", FF_TYPE_BOOLEAN, 1, 0},
      {kGain, "Gain", FF_TYPE_STANDARD, 1, 0},
      {kTint + 2, "Tint_brightness", FF_TYPE_BRIGHTNESS, 1, 0},
      {kGlowRed + 2, "Glow_blue", FF_TYPE_BLUE, 1, 0},
      {kBang, "Bang", FF_TYPE_EVENT, 1, 0},
      {kSpectrum, "Spectrum", FF_TYPE_BUFFER, 4, kParamUsageFFT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(textOf(call(FF_GET_PARAMETER_NAME, c.index)), c.name);
    EXPECT_EQ(call(FF_GET_PARAMETER_TYPE, c.index), c.type);
    EXPECT_EQ(call(FF_GET_NUM_PARAMETER_ELEMENTS, c.index), c.elements);
    EXPECT_EQ(call(FF_GET_PARAMETER_USAGE, c.index), c.usage);
    EXPECT_EQ(call(FF_GET_PARAM_VISIBILITY, c.index), FF_TRUE);
  }

  // An index without a record.
  EXPECT_EQ(call(FF_GET_PARAMETER_NAME, kParamCount), 0u);
  // Indexes run from 0 to 14, so kParamCount, which is 15, is the first one without a record. The
  // name code above answers null because its result is an address, while these answer numbers and
  // can return FF_FAIL.
  for (std::uint32_t code : {FF_GET_PARAMETER_DEFAULT, FF_GET_PARAMETER_TYPE, FF_GET_NUM_PARAMETER_ELEMENTS,
                             FF_GET_PARAMETER_USAGE, FF_GET_PARAM_VISIBILITY}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(call(code, kParamCount), FF_FAIL);
  }
}

TEST_F(DispatchTest, PrototypeAnswersDefaults) {
  // A float answer travels as its bit pattern in the low 32 bits of the result, and floatOf copies
  // the bits back. Converting the integer numerically would give a different value. Level keeps 6
  // because its range is 1..10, while Gain was registered with 1.5 and comes back as 1.
  EXPECT_EQ(floatOf(call(FF_GET_PARAMETER_DEFAULT, kLevel)), 6.0f);  // ranged: unclamped
  EXPECT_EQ(floatOf(call(FF_GET_PARAMETER_DEFAULT, kGain)), 1.0f);   // plain float: clamped into 0..1
  // The default of an option parameter is the position of the chosen element. B is at position 1,
  // so the answer is 1 and not B's own value of 20.
  EXPECT_EQ(floatOf(call(FF_GET_PARAMETER_DEFAULT, kMode)), 1.0f);
  EXPECT_EQ(floatOf(call(FF_GET_PARAMETER_DEFAULT, kEnabled)), 1.0f);
  EXPECT_STREQ(textOf(call(FF_GET_PARAMETER_DEFAULT, kTitle)), "hello");
  EXPECT_STREQ(textOf(call(FF_GET_PARAMETER_DEFAULT, kClip)), "clip.mov");
}

TEST_F(DispatchTest, RangesElementsAndExtensions) {
  // The record carries the index in and the limits out. Starting both limits at -1 shows that the
  // call really wrote them.
  RangeRecord range{kLevel, -1.0f, -1.0f};
  EXPECT_EQ(call(FF_GET_RANGE, addressOf(&range)), FF_SUCCESS);
  EXPECT_EQ(range.minimum, 1.0f);
  EXPECT_EQ(range.maximum, 10.0f);
  // An index without a record is no error for this code: it succeeds and reports 0..1.
  range = {kParamCount, -1.0f, -1.0f};
  EXPECT_EQ(call(FF_GET_RANGE, addressOf(&range)), FF_SUCCESS);
  EXPECT_EQ(range.minimum, 0.0f);
  EXPECT_EQ(range.maximum, 1.0f);

  // Option elements carry their position, not the option's own value.
  const char* names[] = {"A", "B", "C"};
  for (std::uint32_t i = 0; i < 3; ++i) {
    // For i = 1 the name is "B" and the value is 1, although B was registered with 20.
    ElementPairRecord pair{kMode, i};
    EXPECT_STREQ(textOf(call(FF_GET_PARAM_ELEMENT_NAME, addressOf(&pair))), names[i]);
    EXPECT_EQ(floatOf(call(FF_GET_PARAM_ELEMENT_DEFAULT, addressOf(&pair))), static_cast<float>(i));
  }
  ElementPairRecord pastEnd{kMode, 3};
  EXPECT_EQ(call(FF_GET_PARAM_ELEMENT_NAME, addressOf(&pastEnd)), 0u);
  EXPECT_EQ(call(FF_GET_PARAM_ELEMENT_DEFAULT, addressOf(&pastEnd)), FF_FAIL);

  EXPECT_EQ(call(FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, kClip), 2u);
  // A parameter that is not a file and an index without a record both count zero extensions, so a
  // host can loop over the count without testing for failure first.
  EXPECT_EQ(call(FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, kLevel), 0u);
  EXPECT_EQ(call(FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, kParamCount), 0u);
  ElementPairRecord extension{kClip, 1};
  EXPECT_STREQ(textOf(call(FF_GET_FILE_PARAMETER_EXTENSION, addressOf(&extension))), "mp4");
  extension.elementIndex = 2;
  EXPECT_EQ(call(FF_GET_FILE_PARAMETER_EXTENSION, addressOf(&extension)), 0u);

  EXPECT_EQ(call(FF_GET_NUM_PARAM_ELEMENT_INDEX, kLevel), 0u);
  ElementPairRecord mark{kLevel, 0};
  EXPECT_EQ(call(FF_GET_PARAM_ELEMENT_INDEX, addressOf(&mark)), FF_FAIL);
}

TEST_F(DispatchTest, CapabilitiesThumbnailAndPrototypeText) {
  // The answer is 1 or 0, and a capability that the plug-in does not have gives 0 instead of
  // FF_FAIL.
  const struct {
    std::uint32_t capability;
    FFResult answer;
  } cases[] = {{5, 1}, {10, 1}, {11, 1}, {16, 0}, {4, 0}, {0, 0}, {12, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capability);
    EXPECT_EQ(call(FF_GET_PLUGIN_CAPS, c.capability), c.answer);
  }

  // The sizes start at 7 and 9 to show that the failing call still sets them to zero, so a host
  // that ignores the result finds an empty picture.
  ThumbnailRecord thumbnail{7, 9, nullptr};
  EXPECT_EQ(call(FF_GET_THUMBNAIL, addressOf(&thumbnail)), FF_FAIL);
  EXPECT_EQ(thumbnail.width, 0u);
  EXPECT_EQ(thumbnail.height, 0u);

  EXPECT_EQ(call(FF_GET_PLUGIN_SHORT_NAME), 0u);
  EXPECT_EQ(call(FF_INITIALISE_V2), FF_SUCCESS);
}

// Codes 31, 35, 36 and 45 read the named instance's registry, else the prototype's.
TEST_F(DispatchTest, InstanceOrPrototypeCodesPreferTheInstance) {
  // The last argument of both calls is false, which changes the registry without marking an event
  // as pending.
  instance->SetParamVisibility(kTitle, false, false);
  instance->ReplaceOptionElements(kMode, {"Only", "Two"}, {5.0f, 6.0f}, false);

  EXPECT_EQ(callInstance(FF_GET_PARAM_VISIBILITY, kTitle), FF_FALSE);
  EXPECT_EQ(call(FF_GET_PARAM_VISIBILITY, kTitle), FF_TRUE);
  EXPECT_EQ(callInstance(FF_GET_NUM_PARAMETER_ELEMENTS, kMode), 2u);
  EXPECT_EQ(call(FF_GET_NUM_PARAMETER_ELEMENTS, kMode), 3u);
  ElementPairRecord pair{kMode, 1};
  EXPECT_STREQ(textOf(callInstance(FF_GET_PARAM_ELEMENT_NAME, addressOf(&pair))), "Two");
  // Replaced elements answer the value they were given, here 6, whereas the elements registered at
  // construction answer their position.
  EXPECT_EQ(floatOf(callInstance(FF_GET_PARAM_ELEMENT_DEFAULT, addressOf(&pair))), 6.0f);
  EXPECT_STREQ(textOf(call(FF_GET_PARAM_ELEMENT_NAME, addressOf(&pair))), "B");
}

TEST_F(DispatchTest, SetElementValueWritesOnlyTheInstanceAndRaisesNothing) {
  ElementValueRecord value{kSpectrum, 2, 0.75f};
  EXPECT_EQ(callInstance(FF_SET_PARAM_ELEMENT_VALUE, addressOf(&value)), FF_SUCCESS);
  // The value is read back through the element default code, which reports the current value of
  // the element when an instance is named. The prototype has a registry of its own and still
  // answers 0.
  ElementPairRecord pair{kSpectrum, 2};
  EXPECT_EQ(floatOf(callInstance(FF_GET_PARAM_ELEMENT_DEFAULT, addressOf(&pair))), 0.75f);
  EXPECT_EQ(floatOf(call(FF_GET_PARAM_ELEMENT_DEFAULT, addressOf(&pair))), 0.0f);
  EXPECT_EQ(instance->FindRecord(kSpectrum)->pendingEvents, 0u);

  // Spectrum has four bins, 0 to 3, so index 4 is the first one refused.
  ElementValueRecord pastEnd{kSpectrum, 4, 1.0f};
  EXPECT_EQ(callInstance(FF_SET_PARAM_ELEMENT_VALUE, addressOf(&pastEnd)), FF_FAIL);
  ElementValueRecord noRecord{kParamCount, 0, 1.0f};
  EXPECT_EQ(callInstance(FF_SET_PARAM_ELEMENT_VALUE, addressOf(&noRecord)), FF_FAIL);
}

}  // namespace
}  // namespace hostprobe
