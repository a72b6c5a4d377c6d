/*
 * Calls a plug-in library code by code with ordinary, boundary and null inputs and judges what
 * comes back. Most calls go through expect, which notes the call, makes it, tests the answer
 * against a rule and then looks for GL errors; answers that must be read first, such as a
 * parameter's type or a record's address, are fetched directly. The methods stop at their first
 * failure and return false. setParameterCount must have been called before the methods that use
 * parameter indices or events, because parameterCount decides which indices are real.
 */
#include "vyxhost/validate/InterfaceProbe.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "vyxhost/validate/AnswerRules.h"
#include "vyxhost/validate/ChildReport.h"
#include "vyxhost/validate/GLErrors.h"

namespace vyxhost::validate {

namespace {

// Counts beyond this are taken for garbage (a host would loop over them).
constexpr FFResult kCountLimit = 1u << 20;
// Fills the memory around a text buffer, so that a byte changed outside it can be seen.
constexpr std::uint8_t kCanary = 0xA5;

// Goes through uintptr_t, an unsigned type, so a 32-bit pointer is widened with zeros and not with
// its sign.
std::uint64_t addressOf(const void* record) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(record));
}

// The instance-bound codes: a null handle names nothing to act on.
const std::uint32_t kInstanceCodes[] = {7, 8, 9, 16, 17, 19, 20, 21, 22, 23, 37, 38, 39, 40, 46, 49, 51};

}  // namespace

// Gives the label used in notes and failures: 17 becomes "code 17 (process frame)", while 24,
// which has no entry, becomes "code 24 (unknown)".
std::string codeName(std::uint32_t code) {
  struct Named {
    std::uint32_t code;
    const char* role;
  };
  static const Named kNames[] = {{0, "information"},       {2, "deinitialise"},
                                 {4, "parameter count"},   {5, "parameter name"},
                                 {6, "parameter default"}, {7, "display text"},
                                 {8, "set parameter"},     {9, "get parameter"},
                                 {10, "capability"},       {13, "extended information"},
                                 {15, "parameter type"},   {16, "input status"},
                                 {17, "process frame"},    {18, "instantiate"},
                                 {19, "deinstantiate"},    {20, "set time"},
                                 {21, "connect"},          {22, "disconnect"},
                                 {23, "resize"},           {31, "element count"},
                                 {32, "parameter usage"},  {33, "plug-in text"},
                                 {34, "initialise"},       {35, "element name"},
                                 {36, "element value"},    {37, "set element value"},
                                 {38, "set beat"},         {39, "host identity"},
                                 {40, "sample rate"},      {41, "range"},
                                 {42, "thumbnail"},        {43, "file extension count"},
                                 {44, "file extension"},   {45, "visibility"},
                                 {46, "parameter events"}, {47, "index mark count"},
                                 {48, "index mark"},       {49, "enable capability"},
                                 {50, "parameter group"},  {51, "display name"}};
  for (const Named& named : kNames)
    if (named.code == code) return "code " + std::to_string(code) + " (" + named.role + ")";
  return "code " + std::to_string(code) + " (unknown)";
}

// Each rule writes to fault only when the answer breaks it, and an empty fault means that the
// answer fits. The caller must therefore pass an empty string, as expect does.
bool InterfaceProbe::answerFits(FFResult answer, Answer rule, std::string& fault) const {
  switch (rule) {
    case Answer::SuccessOrFailure: fault = judgeSuccessOrFailure(answer); break;
    // The one rule that demands a refusal; even a success answer breaks it.
    case Answer::FailureOnly:
      if (answer != FF_FAIL) fault = "answered " + hexWord(answer) + " instead of the failure word";
      break;
    case Answer::Text: fault = judgeTextAddress(answer, kTextLimit); break;
    case Answer::DisplayText: fault = judgeDisplayText(answer); break;
    case Answer::FloatBits:
      // A float travels as its 32-bit pattern in the wider answer word, so anything set above the
      // low 32 bits cannot be one.
      if (answer > 0xFFFFFFFFull) fault = "answered " + hexWord(answer) + ", more than 32 bits";
      break;
    case Answer::Count:
      // 1048575 is the largest count accepted. The failure word is let through, since a plug-in
      // may refuse the question, for example for an index it does not have.
      if (answer >= kCountLimit && answer != FF_FAIL) fault = "answered " + hexWord(answer) + " as a count";
      break;
    case Answer::Boolean:
      if (answer != 0 && answer != 1 && answer != FF_FAIL) fault = "answered " + hexWord(answer) + " as a boolean";
      break;
  }
  return fault.empty();
}

bool InterfaceProbe::expect(std::uint32_t code, std::uint64_t input, void* instance, Answer rule,
                            const std::string& what) {
  ++report.cases;
  const std::string call = codeName(code) + (what.empty() ? "" : " " + what);
  // Noted before the library is entered, so that the note already names this call if it never
  // returns.
  noteCall(place + call);
  const FFResult answer = library.call(code, input, instance);
  std::string fault;
  if (!answerFits(answer, rule, fault)) return fail(call + ": " + fault);
  // GL errors are collected after each call that passes its rule, which ties an error to the code
  // that raised it and keeps it from being blamed on the next one.
  if (const std::string error = takeGLErrors(); !error.empty()) return fail(call + ": " + error);
  return true;
}

// The real indices followed by five boundary ones. With 3 parameters that is 0, 1, 2, then 3, 4,
// 0xFFFFFFFF, 0x7FFFFFFF and 1048576; with none, only the boundaries remain.
std::vector<std::uint32_t> InterfaceProbe::indices() const {
  std::vector<std::uint32_t> all;
  for (std::uint32_t index = 0; index < parameterCount; ++index) all.push_back(index);
  for (std::uint32_t boundary : {parameterCount, parameterCount + 1, 0xFFFFFFFFu, 0x7FFFFFFFu, 1u << 20})
    all.push_back(boundary);
  return all;
}

std::uint32_t InterfaceProbe::randomIndex(std::mt19937_64& random) const {
  const std::vector<std::uint32_t> all = indices();
  // The list holds at least the five boundaries, so size() - 1 cannot wrap. The fewer parameters
  // there are, the more often a boundary is drawn.
  return all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random)];
}

bool InterfaceProbe::libraryInformation() {
  ++report.cases;
  const FFResult info = library.call(FF_GET_INFO, 0, nullptr);
  // An answer below 4096 would point into the first page of memory, where no record can be
  // expected. This has to be ruled out before the answer is used as a pointer below.
  if (info < 4096 || info == FF_FAIL) return fail(codeName(0) + ": answered " + hexWord(info) + ", not a record");
  const auto* record = reinterpret_cast<const PluginInfoRecord*>(static_cast<std::uintptr_t>(info));
  if (record->pluginType > 2)
    return fail(codeName(0) + ": plug-in type " + std::to_string(record->pluginType) + " is none of 0, 1, 2");
  ++report.cases;
  const FFResult extended = library.call(FF_GET_EXTENDED_INFO, 0, nullptr);
  // Extended information is optional: zero and the failure word both count as having none.
  if (extended != 0 && extended != FF_FAIL) {
    if (extended < 4096) return fail(codeName(13) + ": answered " + hexWord(extended) + ", not a record");
    const auto* more = reinterpret_cast<const PluginExtendedInfoRecord*>(static_cast<std::uintptr_t>(extended));
    // Null texts are allowed. strnlen stops at 65536 bytes, so getting exactly that number back
    // means no terminator was found within them.
    for (const char* text : {more->description, more->about})
      if (text && strnlen(text, 1 << 16) == (1 << 16)) return fail(codeName(13) + ": a text is not terminated");
  }
  if (const std::string error = takeGLErrors(); !error.empty()) return fail(codeName(13) + ": " + error);
  return expect(FF_GET_PLUGIN_SHORT_NAME, std::uint64_t{0}, nullptr, Answer::Text, "");
}

bool InterfaceProbe::capabilities() {
  for (std::uint32_t number = 0; number <= 20; ++number) {
    // These two capabilities answer with a number of inputs, so a 2 is valid there, while the
    // boolean rule would reject it.
    const bool count = number == FF_CAP_MINIMUM_INPUT_FRAMES || number == FF_CAP_MAXIMUM_INPUT_FRAMES;
    if (!expect(FF_GET_PLUGIN_CAPS, number, nullptr, count ? Answer::Count : Answer::Boolean,
                "for capability " + std::to_string(number)))
      return false;
  }
  // Numbers far outside the table must still get 0, 1 or the failure word.
  for (std::uint32_t number : {100u, 0x7FFFFFFFu, 0xFFFFFFFFu})
    if (!expect(FF_GET_PLUGIN_CAPS, number, nullptr, Answer::Boolean, "for capability " + std::to_string(number)))
      return false;
  return true;
}

bool InterfaceProbe::parameterQueries(const std::vector<std::uint32_t>& all) {
  if (!expect(FF_GET_NUM_PARAMETERS, std::uint64_t{0}, nullptr, Answer::Count, "")) return false;
  for (std::uint32_t index : all) {
    const std::string of = "of parameter " + std::to_string(index);
    // The type is asked for first because it decides how the default is judged: text and file
    // parameters answer with an address, the others with float bits.
    const FFResult type = library.call(FF_GET_PARAMETER_TYPE, index, nullptr);
    const bool text = type == FF_TYPE_TEXT || type == FF_TYPE_FILE;
    ElementPairRecord pair{index, 0};
    // Both ends start as finite numbers, so a plug-in that leaves the record alone does not fail
    // the finiteness test below.
    RangeRecord range{index, -123.0f, -123.0f};
    const bool fits = expect(FF_GET_PARAMETER_NAME, index, nullptr, Answer::Text, of) &&
                      expect(FF_GET_PARAMETER_DEFAULT, index, nullptr, text ? Answer::Text : Answer::FloatBits, of) &&
                      expect(FF_GET_PARAMETER_TYPE, index, nullptr, Answer::Count, of) &&
                      expect(FF_GET_PARAMETER_USAGE, index, nullptr, Answer::Count, of) &&
                      expect(FF_GET_NUM_PARAMETER_ELEMENTS, index, nullptr, Answer::Count, of) &&
                      expect(FF_GET_PARAM_VISIBILITY, index, nullptr, Answer::Boolean, of) &&
                      expect(FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, index, nullptr, Answer::Count, of) &&
                      expect(FF_GET_NUM_PARAM_ELEMENT_INDEX, index, nullptr, Answer::Count, of) &&
                      expect(FF_GET_RANGE, &range, nullptr, Answer::SuccessOrFailure, of) &&
                      stringBuffers(50, nullptr, index);
    if (!fits) return false;
    // Asked again directly, because expect accepts success and failure alike and does not say
    // which it was. Only a success for a real parameter promises that the range was filled in.
    if (index < parameterCount && library.call(FF_GET_RANGE, addressOf(&range), nullptr) == FF_SUCCESS &&
        (!std::isfinite(range.minimum) || !std::isfinite(range.maximum)))
      return fail(codeName(41) + " " + of + ": a range end is not finite");
    // Elements: every one there is and the boundaries past them.
    const FFResult elements = library.call(FF_GET_NUM_PARAMETER_ELEMENTS, index, nullptr);
    // A refused count is treated as no elements. An accepted one was held below 1048576 above, so
    // elementCount + 1 does not overflow.
    const std::uint32_t elementCount = elements == FF_FAIL ? 0u : static_cast<std::uint32_t>(elements);
    // With 5 elements the indices tried are 0, 2, 5, 6 and 0xFFFFFFFF: the first, a middle one,
    // then three past the end. With none, 0 is already past the end.
    for (std::uint32_t element : {0u, elementCount / 2, elementCount, elementCount + 1, 0xFFFFFFFFu}) {
      pair.elementIndex = element;
      const std::string at = of + ", element " + std::to_string(element);
      if (!expect(FF_GET_PARAM_ELEMENT_NAME, &pair, nullptr, Answer::Text, at) ||
          !expect(FF_GET_PARAM_ELEMENT_DEFAULT, &pair, nullptr, Answer::FloatBits, at) ||
          !expect(FF_GET_FILE_PARAMETER_EXTENSION, &pair, nullptr, Answer::Text, at) ||
          !expect(FF_GET_PARAM_ELEMENT_INDEX, &pair, nullptr, Answer::FloatBits, at))
        return false;
    }
  }
  // Every record-taking query with a null record.
  for (std::uint32_t code : {35u, 44u})
    if (!expect(code, std::uint64_t{0}, nullptr, Answer::Text, "with a null record")) return false;
  // Grouped by the kind of answer: codes 36 and 48 return float bits, so a null record is judged
  // by that rule here too.
  for (std::uint32_t code : {36u, 48u})
    if (!expect(code, std::uint64_t{0}, nullptr, Answer::FloatBits, "with a null record")) return false;
  for (std::uint32_t code : {41u, 42u, 50u})
    if (!expect(code, std::uint64_t{0}, nullptr, Answer::SuccessOrFailure, "with a null record")) return false;
  // A record that exists but has no size and no pixels, which the null-record loop above does not
  // cover.
  ThumbnailRecord thumbnail{0, 0, nullptr};
  if (!expect(FF_GET_THUMBNAIL, &thumbnail, nullptr, Answer::SuccessOrFailure, "without a pixel buffer")) return false;
  return true;
}

// Codes 50 and 51 copy a text into the host's buffer: never a byte past its
// size, whatever the size.
bool InterfaceProbe::stringBuffers(std::uint32_t code, void* instance, std::uint32_t index) {
  const std::string of = "of parameter " + std::to_string(index);
  for (std::uint32_t size : {0u, 1u, 4u, 16u, 64u}) {
    // 160 bytes with the buffer starting at byte 16. The largest size, 64, covers bytes 16 to 79,
    // which leaves 16 guard bytes in front and 80 behind.
    std::uint8_t memory[128 + 32];
    std::memset(memory, kCanary, sizeof memory);
    StringBufferRecord record{index, reinterpret_cast<char*>(memory + 16), size};
    const std::string what = of + " into a buffer of " + std::to_string(size) + " bytes";
    if (!expect(code, &record, instance, Answer::SuccessOrFailure, what)) return false;
    // For size 4 only bytes 16 to 19 may change. For size 0 nothing may, not even for a
    // terminator.
    for (std::size_t at = 0; at < sizeof memory; ++at)
      if ((at < 16 || at >= 16 + size) && memory[at] != kCanary)
        return fail(codeName(code) + " " + what + ": wrote outside the buffer");
  }
  // The size claims 16 bytes although there is no buffer, so a plug-in has to test the pointer and
  // not just the size.
  StringBufferRecord nullBuffer{index, nullptr, 16};
  return expect(code, &nullBuffer, instance, Answer::SuccessOrFailure, of + " with a null buffer");
}

bool InterfaceProbe::instanceCodes(void* instance, const std::vector<std::uint32_t>& all) {
  for (std::uint32_t index : all) {
    const std::string of = "of parameter " + std::to_string(index);
    const FFResult type = library.call(FF_GET_PARAMETER_TYPE, index, nullptr);
    const bool text = type == FF_TYPE_TEXT || type == FF_TYPE_FILE;
    // The current value is read so that the set call below can send the same number back, which
    // keeps a numeric parameter where it was. If the read is refused, 0 is sent.
    const FFResult current = library.call(FF_GET_PARAMETER, index, instance);
    // Only one member of value is filled in, text or float, so the record is zeroed first.
    ParamValueRecord value{};
    value.index = index;
    if (text)
      value.value.text = "";
    else
      value.value.floatValue = current == FF_FAIL ? 0.0f : hostkit::floatFromResult(current);
    ElementPairRecord pair{index, 0};
    ElementValueRecord element{index, 0, 0.5f};
    const bool fits = expect(FF_GET_PARAMETER_DISPLAY, index, instance, Answer::DisplayText, of) &&
                      expect(FF_GET_PARAMETER, index, instance, text ? Answer::Text : Answer::FloatBits, of) &&
                      expect(FF_SET_PARAMETER, &value, instance, Answer::SuccessOrFailure, of + " to its value") &&
                      expect(FF_GET_NUM_PARAMETER_ELEMENTS, index, instance, Answer::Count, of) &&
                      expect(FF_GET_PARAM_ELEMENT_NAME, &pair, instance, Answer::Text, of) &&
                      expect(FF_GET_PARAM_ELEMENT_DEFAULT, &pair, instance, Answer::FloatBits, of) &&
                      expect(FF_GET_PARAM_VISIBILITY, index, instance, Answer::Boolean, of) &&
                      stringBuffers(FF_GET_PARAM_DISPLAY_NAME, instance, index);
    if (!fits) return false;
    // Element values are only written where the plug-in has elements, so a
    // plug-in's own state is not changed to something no host would send.
    if (library.call(FF_GET_NUM_PARAMETER_ELEMENTS, index, instance) == 0 || index >= parameterCount) {
      // Reached when the plug-in reports no elements for this index, or when the index is past the
      // last parameter. The element number is then the largest possible one, so the write names
      // nothing that exists.
      element.elementIndex = 0xFFFFFFFFu;
      if (!expect(FF_SET_PARAM_ELEMENT_VALUE, &element, instance, Answer::SuccessOrFailure, of + ", no element"))
        return false;
    }
  }
  const double seconds = 1.5;
  const BeatRecord beat{120.0f, 0.25f};
  const HostIdentityRecord identity{"vyxhost validate", "1.0"};
  const HostIdentityRecord emptyIdentity{nullptr, nullptr};
  const HostViewport viewport{0, 0, 64, 36};
  const HostViewport emptyViewport{0, 0, 0, 0};
  // From here on the codes do not depend on a parameter, so they are sent once per call and not
  // once per index. The order matters at the end: the 0x0 and null resizes come before the one to
  // 64x36, so the instance is left with a usable size for the frames drawn later.
  return expect(FF_SET_PARAMETER, std::uint64_t{0}, instance, Answer::SuccessOrFailure, "with a null record") &&
         expect(FF_SET_PARAM_ELEMENT_VALUE, std::uint64_t{0}, instance, Answer::SuccessOrFailure,
                "with a null record") &&
         expect(FF_GET_INPUT_STATUS, std::uint64_t{0}, instance, Answer::Boolean, "of channel 0") &&
         expect(FF_GET_INPUT_STATUS, std::uint64_t{1}, instance, Answer::Boolean, "of channel 1") &&
         expect(FF_GET_INPUT_STATUS, std::uint64_t{0xFFFFFFFFu}, instance, Answer::Boolean, "of channel -1") &&
         expect(FF_SET_TIME, &seconds, instance, Answer::SuccessOrFailure, "1.5 s") &&
         expect(FF_SET_TIME, std::uint64_t{0}, instance, Answer::SuccessOrFailure, "with a null pointer") &&
         expect(FF_SET_BEATINFO, &beat, instance, Answer::SuccessOrFailure, "120 bpm") &&
         expect(FF_SET_BEATINFO, std::uint64_t{0}, instance, Answer::SuccessOrFailure, "with a null record") &&
         expect(FF_SET_HOSTINFO, &identity, instance, Answer::SuccessOrFailure, "") &&
         expect(FF_SET_HOSTINFO, &emptyIdentity, instance, Answer::SuccessOrFailure, "with null texts") &&
         expect(FF_SET_HOSTINFO, std::uint64_t{0}, instance, Answer::SuccessOrFailure, "with a null record") &&
         expect(FF_SET_SAMPLERATE, std::uint64_t{44100}, instance, Answer::SuccessOrFailure, "44100") &&
         expect(FF_SET_SAMPLERATE, std::uint64_t{0}, instance, Answer::SuccessOrFailure, "0") &&
         expect(FF_SET_SAMPLERATE, std::uint64_t{0xFFFFFFFFu}, instance, Answer::SuccessOrFailure, "0xFFFFFFFF") &&
         expect(FF_ENABLE_PLUGIN_CAP, std::uint64_t{16}, instance, Answer::SuccessOrFailure, "16") &&
         expect(FF_ENABLE_PLUGIN_CAP, std::uint64_t{0xFFFFFFFFu}, instance, Answer::SuccessOrFailure, "-1") &&
         expect(FF_CONNECT, std::uint64_t{0}, instance, Answer::SuccessOrFailure, "") &&
         expect(FF_DISCONNECT, std::uint64_t{0}, instance, Answer::SuccessOrFailure, "") &&
         expect(FF_RESIZE, &emptyViewport, instance, Answer::SuccessOrFailure, "to 0x0") &&
         expect(FF_RESIZE, std::uint64_t{0}, instance, Answer::SuccessOrFailure, "with a null viewport") &&
         expect(FF_RESIZE, &viewport, instance, Answer::SuccessOrFailure, "to 64x36") && events(instance);
}

bool InterfaceProbe::events(void* instance) {
  if (!expect(FF_GET_PARAM_EVENTS, std::uint64_t{0}, instance, Answer::SuccessOrFailure, "with a null record"))
    return false;
  // With no array the record only asks how many events are waiting. More events than parameters is
  // taken as a fault, so a parameter can have at most one pending.
  EventsRecord counting{0, nullptr};
  if (!expect(FF_GET_PARAM_EVENTS, &counting, instance, Answer::SuccessOrFailure, "counting")) return false;
  if (counting.count > parameterCount)
    return fail(codeName(46) + ": " + std::to_string(counting.count) + " pending events for " +
                std::to_string(parameterCount) + " parameters");
  // With 3 parameters the capacities are 0, 1 and 4: no room, too little for several events, and
  // more than can be needed.
  for (std::uint32_t capacity : {0u, 1u, parameterCount + 1}) {
    // Two entries beyond the announced capacity keep their fill pattern, which shows a write past
    // the end while it still lands in memory the vector owns.
    std::vector<PendingEvent> entries(capacity + 2, PendingEvent{0xA5A5A5A5u, 0xA5A5A5A5A5A5A5A5ull});
    // count goes in as the room available and comes back as the number of entries written.
    EventsRecord record{capacity, entries.data()};
    const std::string what = "with room for " + std::to_string(capacity);
    if (!expect(FF_GET_PARAM_EVENTS, &record, instance, Answer::SuccessOrFailure, what)) return false;
    if (record.count > capacity) return fail(codeName(46) + " " + what + ": wrote " + std::to_string(record.count));
    // If 2 events come back for a capacity of 4, entries 0 and 1 must name real parameters and
    // entries 2 to 5 must be untouched.
    for (std::size_t at = 0; at < entries.size(); ++at) {
      if (at >= record.count && entries[at].paramIndex != 0xA5A5A5A5u)
        return fail(codeName(46) + " " + what + ": wrote past the entries it reported");
      if (at < record.count && entries[at].paramIndex >= parameterCount)
        return fail(codeName(46) + " " + what + ": an event for parameter " + std::to_string(entries[at].paramIndex));
    }
  }
  return true;
}

// Sends each instance-bound code twice without an instance, and both must give the failure word.
// The zeroed record matters because a plug-in could refuse the first call merely for its null
// input and never look at the handle.
bool InterfaceProbe::nullInstance() {
  for (std::uint32_t code : kInstanceCodes) {
    // Made anew for each code, so bytes written by one call cannot reach the next. 64 bytes give
    // codes that expect a record some memory to read.
    std::uint8_t zeros[64] = {};
    if (!expect(code, std::uint64_t{0}, nullptr, Answer::FailureOnly, "with a null instance") ||
        !expect(code, zeros, nullptr, Answer::FailureOnly, "with a null instance and a zeroed record"))
      return false;
  }
  return true;
}

// The first list and the table in codeName together cover 0 to 51 without overlap, so a code added
// to the table has to leave this list. instance may be null.
bool InterfaceProbe::unknownCodes(void* instance) {
  // Codes of older versions of the interface may still be answered; the
  // rest must be refused.
  for (std::uint32_t code : {1u, 3u, 11u, 12u, 14u, 24u, 25u, 26u, 27u, 28u, 29u, 30u})
    if (!expect(code, std::uint64_t{0}, instance, Answer::SuccessOrFailure, "")) return false;
  // 52 is the first number past the table. These codes must be refused with and without an
  // instance.
  for (std::uint32_t code : {52u, 100u, 5000u, 0x7FFFFFFFu, 0xFFFFFFFFu})
    if (!expect(code, std::uint64_t{0}, instance, Answer::FailureOnly, "") ||
        !expect(code, std::uint64_t{0}, nullptr, Answer::FailureOnly, "without an instance"))
      return false;
  return true;
}

// Sends broken frame records, then whole frames under wrong viewports, and ends with an ordinary
// frame that is fully judged. That last frame shows whether the instance survived what came before
// it.
bool InterfaceProbe::frames(void* instance, FrameRig& rig) {
  // Broken frame records: refused or drawn, but nothing worse.
  HostTexture usable{static_cast<std::uint32_t>(rig.width()), static_cast<std::uint32_t>(rig.height()),
                     static_cast<std::uint32_t>(rig.width()), static_cast<std::uint32_t>(rig.height()), 0};
  HostTexture zeroAllocation{16, 16, 0, 0, 0};
  HostTexture* nullEntry[] = {nullptr};
  HostTexture* zeroEntry[] = {&zeroAllocation};
  HostTexture* twoEntries[] = {&usable, &usable};
  const FrameInput noInputs{0, nullptr};
  const FrameInput nullArray{1, nullptr};
  const FrameInput nullTexture{1, nullEntry};
  const FrameInput zeroSized{1, zeroEntry};
  // Both entries are the same texture record with handle 0, at the rig's real size, so only the
  // count and the handle are unusual.
  const FrameInput tooMany{2, twoEntries};
  struct Broken {
    const FrameInput* frame;
    const char* what;
  };
  const Broken broken[] = {{nullptr, "with a null frame record"},
                           {&noInputs, "with no inputs"},
                           {&nullArray, "with one input and a null input array"},
                           {&nullTexture, "with a null input"},
                           {&zeroSized, "with an input allocated 0x0"},
                           {&tooMany, "with two inputs of texture 0"}};
  for (const Broken& frame : broken) {
    // Bound again before each call, so that a binding changed by one broken frame does not carry
    // over to the next.
    rig.bindOutput();
    if (!expect(FF_PROCESS_OPENGL, frame.frame, instance, Answer::SuccessOrFailure, frame.what)) return false;
    ++report.frames;
  }
  // A viewport the host announced that is not the output's: the frame may be
  // refused, but must leave no GL error, and the next frame after the right
  // size comes back must be whole.
  const HostViewport emptyViewport{0, 0, 0, 0};
  const HostViewport oddViewport{3, 5, 7, 3};
  const HostViewport rightViewport{0, 0, usable.width, usable.height};
  for (const HostViewport* viewport : {&emptyViewport, &oddViewport}) {
    const std::string size = std::to_string(viewport->width) + "x" + std::to_string(viewport->height);
    if (!expect(FF_RESIZE, viewport, instance, Answer::SuccessOrFailure, "to " + size)) return false;
    // This frame goes through the rig and not through expect, so the counting, the note and the GL
    // error check are done by hand here.
    ++report.cases;
    ++report.frames;
    const std::string call = codeName(17) + " after a resize to " + size;
    noteCall(place + call);
    // Only the answer is judged, not the picture, because the announced size does not match the
    // output.
    if (const std::string fault = judgeSuccessOrFailure(rig.run(library, hostkit::PluginInstance{instance}));
        !fault.empty())
      return fail(call + ": " + fault);
    if (const std::string error = takeGLErrors(); !error.empty()) return fail(call + ": " + error);
  }
  // Must come before the judged frame: the instance was last told 7x3, and would otherwise draw
  // for that size.
  if (!expect(FF_RESIZE, &rightViewport, instance, Answer::SuccessOrFailure, "back to the output's size")) return false;
  return judgedFrame(library, hostkit::PluginInstance{instance}, rig, {}, place + codeName(17) + " (an ordinary frame)",
                     report);
}

bool InterfaceProbe::hostileInstantiations() {
  // Matched with names by position, so both lists must be changed together. The last viewport is
  // the largest that 32-bit sizes can express.
  const HostViewport viewports[] = {{0, 0, 0, 0}, {0, 0, 1, 1}, {10, 10, 64, 36}, {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu}};
  const char* const names[] = {"0x0", "1x1", "64x36 at (10, 10)", "4294967295x4294967295"};
  for (std::size_t i = 0; i < std::size(viewports); ++i) {
    ++report.cases;
    const FFResult answer = library.call(FF_INSTANTIATE_GL, addressOf(&viewports[i]), nullptr);
    const std::string call = codeName(18) + " for a viewport of " + names[i];
    // Read before the answer is looked at, so a refusal that leaves a GL error behind fails as
    // well.
    if (const std::string error = takeGLErrors(); !error.empty()) return fail(call + ": " + error);
    // Refusing such a viewport is allowed, with the failure word or with zero, and leaves nothing
    // to end.
    if (answer == FF_FAIL || answer == 0) continue;
    if (answer < 4096) return fail(call + ": answered " + hexWord(answer) + ", not an instance");
    // The plug-in did accept the viewport, so the instance is ended at once; otherwise it would
    // still be alive when the library is deinitialised.
    if (!expect(FF_DEINSTANTIATE_GL, std::uint64_t{0}, reinterpret_cast<void*>(static_cast<std::uintptr_t>(answer)),
                Answer::SuccessOrFailure, "of the instance made for " + std::string(names[i])))
      return false;
  }
  return expect(FF_INSTANTIATE_GL, std::uint64_t{0}, nullptr, Answer::FailureOnly, "with a null viewport");
}

}  // namespace vyxhost::validate
