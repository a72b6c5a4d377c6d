// A stand-in plug-in that answers the codes vyxcodescheck asks, with 24
// parameters and a few groups. Built once correct and once per fault
// (VYX_FIXTURE_FAULT), to show that each fault makes the check fail.
#include <cstring>

#include "host/CodeValues.h"
#include "host/HostRecords.h"
#include "host/PluginInfo.h"

#define FAULT_NONE 0
#define FAULT_WRONG_ID 1           // the information record names another plug-in
#define FAULT_GROUP_OVERRUN 2      // the group text is copied whole, ignoring the buffer size
#define FAULT_UNTERMINATED_NAME 3  // a parameter name runs on without a NUL
#define FAULT_DEFAULT_OUT_OF_RANGE 4

#ifndef VYX_FIXTURE_FAULT
// A build that defines nothing gets the correct plug-in; defining one of the numbers above
// switches in exactly one fault.
#define VYX_FIXTURE_FAULT FAULT_NONE
#endif

#if defined(_WIN32)
#define FIXTURE_EXPORT __declspec(dllexport)
#else
#define FIXTURE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

using codevalues::addressResult;
using codevalues::floatResult;
using codevalues::lowWord;
using codevalues::recordFrom;

// The highest index is 23, so the letters nameOf appends run from 'A' to 'X'.
constexpr std::uint32_t kParameterCount = 24;
const char* const kOptionNames[] = {"Off", "Soft", "Hard"};
// Has to match the entries of kOptionNames, because the element bounds check and the option
// default both count with it.
constexpr std::uint32_t kOptionCount = 3;

const char kEmpty[] = "";
// plugMain hands out the addresses of this block's members, so it needs static storage that
// outlives the call.
const PluginInfoBlock kInfo = {
#if VYX_FIXTURE_FAULT == FAULT_WRONG_ID
    {2, 1, {'Z', 'T', '6', '2'}, "Vyx GlowFigures", 0},
#else
    {2, 1, {'Z', 'T', '6', '1'}, "Vyx GlowFigures", 0},
#endif
    {1, 0, kEmpty, kEmpty, 0, nullptr},
};

// Every fourth parameter is an option whose default is its last entry.
bool isOption(std::uint32_t index) { return index % 4 == 3; }

// One buffer per parameter, so asking for one name leaves the others intact after their addresses
// were returned. The longest text, "Level " plus a letter and the NUL, takes 8 of the 16 bytes.
char names[kParameterCount][16];
#if VYX_FIXTURE_FAULT == FAULT_UNTERMINATED_NAME
char endlessName[2048];
#endif

const char* nameOf(std::uint32_t index) {
#if VYX_FIXTURE_FAULT == FAULT_UNTERMINATED_NAME
  // Only parameter 2 is affected: all 2048 bytes become 'x', so a reader finds no NUL inside the
  // array.
  if (index == 2) {
    std::memset(endlessName, 'x', sizeof endlessName);
    return endlessName;
  }
#endif
  std::strcpy(names[index], isOption(index) ? "Mode " : "Level ");
  // The letter overwrites the NUL that strcpy wrote, so a new one has to follow it. Index 3 gives
  // "Mode " with length 5, then 'D' at 5 and the NUL at 6.
  const std::size_t length = std::strlen(names[index]);
  names[index][length] = static_cast<char>('A' + index);
  names[index][length + 1] = '\0';
  return names[index];
}

const char* groupOf(std::uint32_t index) { return index == 5 ? "Outline" : ""; }

float defaultOf(std::uint32_t index) {
#if VYX_FIXTURE_FAULT == FAULT_DEFAULT_OUT_OF_RANGE
  // Parameter 1 is not an option, so FF_GET_RANGE gives it 0 to 2 and a default of 3 lies outside.
  if (index == 1) return 3.0f;
#endif
  // For options this is 3 - 1 = 2, the index of "Hard".
  return isOption(index) ? static_cast<float>(kOptionCount - 1) : 0.5f;
}

// A missing record or a zero-sized buffer fails, while an index past the last parameter succeeds
// and leaves the buffer untouched.
FFResult copyGroup(const StringBufferRecord* record) {
  if (!record || record->bufferSize == 0) return FF_FAIL;
  if (record->index >= kParameterCount) return FF_SUCCESS;
  const char* group = groupOf(record->index);
  std::size_t length = std::strlen(group);
#if VYX_FIXTURE_FAULT == FAULT_GROUP_OVERRUN
  // "Outline" writes 8 bytes with its NUL, whatever bufferSize says.
  std::memcpy(record->buffer, group, length + 1);
#else
  // With a 4-byte buffer "Outline" is cut to "Outl". No NUL is copied, so the caller has to bound
  // the text itself or clear the buffer first.
  if (length > record->bufferSize) length = record->bufferSize;
  std::memcpy(record->buffer, group, length);
#endif
  return FF_SUCCESS;
}

// Answers in two stages: the first switch takes the codes that need no checked parameter index,
// and the second runs only once the index is known to be below kParameterCount, which nameOf
// relies on when it indexes names.
FFResult answerWithoutInstance(std::uint32_t code, std::uint64_t input) {
  // Codes that pass a record use the whole input as its address and ignore this value.
  const std::uint32_t index = lowWord(input);
  switch (code) {
    case FF_GET_INFO: return addressResult(&kInfo.info);
    case FF_GET_EXTENDED_INFO: return addressResult(&kInfo.extended);
    case FF_INITIALISE_V2:
    case FF_DEINITIALISE: return FF_SUCCESS;
    case FF_GET_NUM_PARAMETERS: return kParameterCount;
    case FF_GET_PLUGIN_CAPS:
      // The bool converts to 1 for these three capabilities and to 0 for every other.
      return index == FF_CAP_SET_TIME || index == FF_CAP_MINIMUM_INPUT_FRAMES || index == FF_CAP_MAXIMUM_INPUT_FRAMES;
    case FF_GET_PLUGIN_SHORT_NAME: return 0;
    case FF_GET_THUMBNAIL: {
      auto* record = recordFrom<ThumbnailRecord>(input);
      record->width = record->height = 0;
      return FF_FAIL;
    }
    case FF_GET_PARAM_GROUP: return copyGroup(recordFrom<StringBufferRecord>(input));
    case FF_GET_RANGE: {
      auto* record = recordFrom<RangeRecord>(input);
      record->minimum = 0.0f;
      record->maximum = isOption(record->index) ? 1.0f : 2.0f;
      return FF_SUCCESS;
    }
    case FF_GET_PARAM_ELEMENT_NAME:
    case FF_GET_PARAM_ELEMENT_DEFAULT: {
      const auto* pair = recordFrom<ElementPairRecord>(input);
      // A parameter that is not an option counts as having a single element, so only element 0
      // gets through.
      const std::uint32_t entries = isOption(pair->paramIndex) ? kOptionCount : 1;
      if (pair->paramIndex >= kParameterCount || pair->elementIndex >= entries) {
        // A name is returned as an address, so its failure is a null one rather than FF_FAIL.
        return code == FF_GET_PARAM_ELEMENT_NAME ? 0 : FF_FAIL;
      }
      // An element's value is its own index, which is how an option default of 2 selects the third
      // entry.
      if (code == FF_GET_PARAM_ELEMENT_DEFAULT) return floatResult(static_cast<float>(pair->elementIndex));
      return addressResult(isOption(pair->paramIndex) ? kOptionNames[pair->elementIndex] : kEmpty);
    }
    case FF_GET_FILE_PARAMETER_EXTENSION: return 0;
    default: break;
  }
  if (index >= kParameterCount) return code == FF_GET_PARAMETER_NAME ? 0 : FF_FAIL;
  switch (code) {
    case FF_GET_PARAMETER_NAME: return addressResult(nameOf(index));
    case FF_GET_PARAMETER_DEFAULT: return floatResult(defaultOf(index));
    case FF_GET_PARAMETER_TYPE: return isOption(index) ? FF_TYPE_OPTION : FF_TYPE_STANDARD;
    case FF_GET_NUM_PARAMETER_ELEMENTS: return isOption(index) ? kOptionCount : 1;
    case FF_GET_PARAMETER_USAGE:
    case FF_GET_NUM_FILE_PARAMETER_EXTENSIONS:
    case FF_GET_NUM_PARAM_ELEMENT_INDEX: return 0;
    case FF_GET_PARAM_VISIBILITY: return 1;
    default: return FF_FAIL;
  }
}

}  // namespace

extern "C" {

// The fixture makes no instances: every code that needs one fails.
FIXTURE_EXPORT FFResult plugMain(std::uint32_t code, std::uint64_t input, void* instance) {
  if (instance) return FF_FAIL;
  return answerWithoutInstance(code, input);
}

// The callback is accepted and dropped, so the fixture logs nothing.
FIXTURE_EXPORT void SetLogCallback(LogCallbackFn) {}
}
