/*
 * Defines the numbers and memory layouts used in calls through plugMain. A function code selects
 * the operation, the 64-bit input holds a plain value or the address of one of these records, and
 * an FFResult brings back a status, a number or an address. The checks at the end stop the build
 * if a change to a record moves a checked field, so a layout mistake cannot reach a host unnoticed
 * there.
 */
#pragma once
// The records a host hands across plugMain. Their byte layout is the contract
// with every host, so each struct is checked against its offsets below.
#include <cstddef>
#include <cstdint>

using FFResult = std::uint64_t;

// Success, false and unsupported are all 0, and true and supported are both 1, so a result can
// only be read together with the code that was called.
constexpr FFResult FF_SUCCESS = 0;
// Only the low 32 bits are set. In the 64-bit FFResult this is 4294967295, which differs from a
// 64-bit -1.
constexpr FFResult FF_FAIL = 0xFFFFFFFFu;
constexpr FFResult FF_TRUE = 1;
constexpr FFResult FF_FALSE = 0;
constexpr FFResult FF_SUPPORTED = 1;
constexpr FFResult FF_UNSUPPORTED = 0;

// The numbers are part of the host interface and have gaps, so each one is written out; inserting
// an entry cannot shift the others.
enum FunctionCode : std::uint32_t {
  FF_GET_INFO = 0,
  FF_DEINITIALISE = 2,
  FF_GET_NUM_PARAMETERS = 4,
  FF_GET_PARAMETER_NAME = 5,
  FF_GET_PARAMETER_DEFAULT = 6,
  FF_GET_PARAMETER_DISPLAY = 7,
  FF_SET_PARAMETER = 8,
  FF_GET_PARAMETER = 9,
  FF_GET_PLUGIN_CAPS = 10,
  FF_GET_EXTENDED_INFO = 13,
  FF_GET_PARAMETER_TYPE = 15,
  FF_GET_INPUT_STATUS = 16,
  FF_PROCESS_OPENGL = 17,
  FF_INSTANTIATE_GL = 18,
  FF_DEINSTANTIATE_GL = 19,
  FF_SET_TIME = 20,
  FF_CONNECT = 21,
  FF_DISCONNECT = 22,
  FF_RESIZE = 23,
  FF_GET_NUM_PARAMETER_ELEMENTS = 31,
  FF_GET_PARAMETER_USAGE = 32,
  FF_GET_PLUGIN_SHORT_NAME = 33,
  FF_INITIALISE_V2 = 34,
  FF_GET_PARAM_ELEMENT_NAME = 35,
  FF_GET_PARAM_ELEMENT_DEFAULT = 36,
  FF_SET_PARAM_ELEMENT_VALUE = 37,
  FF_SET_BEATINFO = 38,
  FF_SET_HOSTINFO = 39,
  FF_SET_SAMPLERATE = 40,
  FF_GET_RANGE = 41,
  FF_GET_THUMBNAIL = 42,
  FF_GET_NUM_FILE_PARAMETER_EXTENSIONS = 43,
  FF_GET_FILE_PARAMETER_EXTENSION = 44,
  FF_GET_PARAM_VISIBILITY = 45,
  FF_GET_PARAM_EVENTS = 46,
  FF_GET_NUM_PARAM_ELEMENT_INDEX = 47,
  FF_GET_PARAM_ELEMENT_INDEX = 48,
  FF_ENABLE_PLUGIN_CAP = 49,
  FF_GET_PARAM_GROUP = 50,
  FF_GET_PARAM_DISPLAY_NAME = 51,
};

// Capability numbers a host asks about with code 10; every other number is
// unsupported.
enum Capability : std::uint32_t {
  FF_CAP_SET_TIME = 5,
  FF_CAP_MINIMUM_INPUT_FRAMES = 10,
  FF_CAP_MAXIMUM_INPUT_FRAMES = 11,
  // The one capability a host may switch on (code 49), and only when the
  // plug-in reports it as supported.
  FF_CAP_ENABLEABLE = 16,
};

// The colour components must keep consecutive numbers: red, green, blue are 2 to 4, and hue to
// alpha 200 to 203. The uniform code recognises a colour group by adding 1, 2 and so on to the
// leading type.
enum ParamType : std::uint32_t {
  FF_TYPE_BOOLEAN = 0,
  FF_TYPE_EVENT = 1,
  FF_TYPE_RED = 2,
  FF_TYPE_GREEN = 3,
  FF_TYPE_BLUE = 4,
  FF_TYPE_STANDARD = 10,
  FF_TYPE_OPTION = 11,
  FF_TYPE_BUFFER = 12,
  FF_TYPE_INTEGER = 13,
  FF_TYPE_FILE = 14,
  FF_TYPE_TEXT = 100,
  FF_TYPE_HUE = 200,
  FF_TYPE_SATURATION = 201,
  FF_TYPE_BRIGHTNESS = 202,
  FF_TYPE_ALPHA = 203,
};

// Each flag is a single bit, so several can be pending in one value.
enum EventFlag : std::uint64_t {
  FF_EVENT_FLAG_VISIBILITY = 1,
  FF_EVENT_FLAG_DISPLAY_NAME = 2,
  FF_EVENT_FLAG_ELEMENTS = 8,
};

struct HostViewport {
  std::uint32_t x, y, width, height;
};

struct HostTexture {
  std::uint32_t width, height;
  std::uint32_t hardwareWidth, hardwareHeight;
  std::uint32_t handle;
};

// inputTextures points to an array of pointers, not of textures. Alignment puts it at byte 8, with
// 4 bytes of padding after the count.
struct FrameInput {
  std::uint32_t inputCount;
  HostTexture** inputTextures;
};

// The record does not say which union member is in use; the parameter's type decides. The pointer
// member forces the union to byte 8, even when it holds only a 4-byte float.
struct ParamValueRecord {
  std::uint32_t index;
  union {
    float floatValue;
    const char* text;
  } value;
};

struct ElementPairRecord {
  std::uint32_t paramIndex;
  std::uint32_t elementIndex;
};

struct ElementValueRecord {
  std::uint32_t paramIndex;
  std::uint32_t elementIndex;
  float value;
};

struct RangeRecord {
  std::uint32_t index;
  float minimum;
  float maximum;
};

struct StringBufferRecord {
  std::uint32_t index;
  char* buffer;
  std::uint32_t bufferSize;
};

// The 64-bit flags need 8-byte alignment, so 4 bytes of padding follow the index, and the second
// event of an array starts at byte 16.
struct PendingEvent {
  std::uint32_t paramIndex;
  std::uint64_t flags;
};

struct EventsRecord {
  std::uint32_t count;
  PendingEvent* events;
};

struct ThumbnailRecord {
  std::uint32_t width;
  std::uint32_t height;
  void* pixels;
};

struct BeatRecord {
  float bpm;
  float barPhase;
};

struct HostIdentityRecord {
  const char* name;
  const char* version;
};

// The # operator turns the arguments into text, so a failed check names the record, the field and
// the expected byte.
#define VYX_CHECK_OFFSET(type, member, offset) \
  static_assert(offsetof(type, member) == (offset), #type "." #member " must sit at byte " #offset)

// Pointer size drives the padding: with 4-byte pointers, EventsRecord::events would move from byte
// 8 to byte 4.
static_assert(sizeof(void*) == 8, "host records are laid out for 64-bit hosts");
VYX_CHECK_OFFSET(ParamValueRecord, value, 8);
VYX_CHECK_OFFSET(ElementPairRecord, elementIndex, 4);
VYX_CHECK_OFFSET(ElementValueRecord, value, 8);
VYX_CHECK_OFFSET(RangeRecord, minimum, 4);
VYX_CHECK_OFFSET(RangeRecord, maximum, 8);
VYX_CHECK_OFFSET(StringBufferRecord, buffer, 8);
VYX_CHECK_OFFSET(StringBufferRecord, bufferSize, 16);
VYX_CHECK_OFFSET(EventsRecord, events, 8);
VYX_CHECK_OFFSET(PendingEvent, flags, 8);
static_assert(sizeof(PendingEvent) == 16, "events are 16 bytes apart");
VYX_CHECK_OFFSET(ThumbnailRecord, pixels, 8);
VYX_CHECK_OFFSET(BeatRecord, barPhase, 4);
VYX_CHECK_OFFSET(HostIdentityRecord, version, 8);
VYX_CHECK_OFFSET(HostViewport, height, 12);
VYX_CHECK_OFFSET(FrameInput, inputTextures, 8);
VYX_CHECK_OFFSET(HostTexture, handle, 16);

#undef VYX_CHECK_OFFSET

// The entry point's signature as a host sees it.
using PlugMainFn = FFResult (*)(std::uint32_t functionCode, std::uint64_t input, void* instance);
using LogCallbackFn = void (*)(const char* text);
using SetLogCallbackFn = void (*)(LogCallbackFn callback);
