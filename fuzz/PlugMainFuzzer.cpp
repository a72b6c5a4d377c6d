// libFuzzer target over the codes of plugMain that need no GL context: the
// library's information, the parameter descriptions, the values a host sets
// and reads back, display texts, events, texts into host buffers and
// capabilities. The fuzzer's bytes are a sequence of calls, each a code, a
// handle (none, or the instance) and the code's input built from the next
// bytes.
//
// Making an instance (code 18) needs a context, so the instance is made as
// code 18 makes it, without its GL set-up: by the registration's factory,
// every parameter at the prototype's default. It then takes every code that
// runs no frame. Every buffer and text handed over is a heap block of exactly
// its size, so AddressSanitizer sees a byte read or written past it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "fuzz/FuzzBytes.h"
#include "host/CFFGLPlugin.h"
#include "host/PlugMain.h"
#include "host/PluginInfo.h"
#include "host/PluginRegistration.h"

namespace {

// Codes that need no context; process (17), instantiate (18) and
// deinstantiate (19) do.
const std::uint32_t kCodes[] = {
    FF_GET_INFO,
    FF_DEINITIALISE,
    FF_GET_NUM_PARAMETERS,
    FF_GET_PARAMETER_NAME,
    FF_GET_PARAMETER_DEFAULT,
    FF_GET_PARAMETER_DISPLAY,
    FF_SET_PARAMETER,
    FF_GET_PARAMETER,
    FF_GET_PLUGIN_CAPS,
    FF_GET_EXTENDED_INFO,
    FF_GET_PARAMETER_TYPE,
    FF_GET_INPUT_STATUS,
    FF_SET_TIME,
    FF_CONNECT,
    FF_DISCONNECT,
    FF_RESIZE,
    FF_GET_NUM_PARAMETER_ELEMENTS,
    FF_GET_PARAMETER_USAGE,
    FF_GET_PLUGIN_SHORT_NAME,
    FF_INITIALISE_V2,
    FF_GET_PARAM_ELEMENT_NAME,
    FF_GET_PARAM_ELEMENT_DEFAULT,
    FF_SET_PARAM_ELEMENT_VALUE,
    FF_SET_BEATINFO,
    FF_SET_HOSTINFO,
    FF_SET_SAMPLERATE,
    FF_GET_RANGE,
    FF_GET_THUMBNAIL,
    FF_GET_NUM_FILE_PARAMETER_EXTENSIONS,
    FF_GET_FILE_PARAMETER_EXTENSION,
    FF_GET_PARAM_VISIBILITY,
    FF_GET_PARAM_EVENTS,
    FF_GET_NUM_PARAM_ELEMENT_INDEX,
    FF_GET_PARAM_ELEMENT_INDEX,
    FF_ENABLE_PLUGIN_CAP,
    FF_GET_PARAM_GROUP,
    FF_GET_PARAM_DISPLAY_NAME,
};
constexpr std::size_t kCodeCount = sizeof kCodes / sizeof kCodes[0];

bool isKnownCode(std::uint32_t code) {
  if (code == FF_PROCESS_OPENGL || code == FF_INSTANTIATE_GL || code == FF_DEINSTANTIATE_GL) return true;
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

// A fault the sanitizers cannot see: the plug-in broke its own answer.
[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "plugMain fault: %s\n", what);
  std::abort();
}

std::uint64_t addressOf(const void* address) { return reinterpret_cast<std::uintptr_t>(address); }

// An answer that is the address of a text: the host reads it up to its NUL.
void readText(FFResult answer) {
  if (answer == 0 || answer == FF_FAIL) return;
  const char* text = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(answer));
  volatile std::size_t length = std::strlen(text);
  (void)length;
}

// A C string in a heap block of exactly its length plus the NUL.
std::unique_ptr<char[]> heapText(const std::string& text) {
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

std::uint32_t parameterCount() { return static_cast<std::uint32_t>(plugMain(FF_GET_NUM_PARAMETERS, 0, nullptr)); }

bool isTextParameter(std::uint32_t index) {
  const FFResult type = plugMain(FF_GET_PARAMETER_TYPE, index, nullptr);
  return type == FF_TYPE_TEXT || type == FF_TYPE_FILE;
}

// The instance code 18 would make, short of its GL set-up.
std::unique_ptr<CFFGLPlugin> makeInstance() {
  const PluginRegistration* registration = processRegistration();
  if (!registration || !registration->factory()) broken("no registration");
  CFFGLPlugin* created = nullptr;
  if (registration->factory()(&created) != FF_SUCCESS || !created) broken("the factory made no instance");
  std::unique_ptr<CFFGLPlugin> instance(created);
  const std::uint32_t count = parameterCount();
  for (std::uint32_t index = 0; index < count; ++index) {
    const FFResult value = plugMain(FF_GET_PARAMETER_DEFAULT, index, nullptr);
    ParamValueRecord record{index, {}};
    if (isTextParameter(index)) {
      record.value.text = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(value));
    } else {
      const std::uint32_t bits = static_cast<std::uint32_t>(value);
      std::memcpy(&record.value.floatValue, &bits, sizeof bits);
    }
    if (plugMain(FF_SET_PARAMETER, addressOf(&record), instance.get()) != FF_SUCCESS) broken("a default was refused");
  }
  return instance;
}

// A host text buffer of the size the bytes choose, or none.
void callWithStringBuffer(std::uint32_t code, FuzzBytes& bytes, void* handle) {
  const std::uint32_t index = bytes.index();
  const std::uint8_t size = bytes.byte();
  const bool noBuffer = size == 0xFF;
  std::unique_ptr<char[]> buffer(noBuffer ? nullptr : new char[size]);
  StringBufferRecord record{index, buffer.get(), noBuffer ? 64u : size};
  const bool noRecord = bytes.byte() == 0xFF;
  plugMain(code, noRecord ? 0 : addressOf(&record), handle);
}

void callWithEvents(FuzzBytes& bytes, void* handle) {
  const std::uint8_t capacity = bytes.byte();
  const bool countOnly = capacity == 0xFF;
  std::unique_ptr<PendingEvent[]> events(countOnly ? nullptr : new PendingEvent[capacity]);
  EventsRecord record{countOnly ? 0u : capacity, events.get()};
  if (bytes.byte() == 0xFF) {
    plugMain(FF_GET_PARAM_EVENTS, 0, handle);
    return;
  }
  if (plugMain(FF_GET_PARAM_EVENTS, addressOf(&record), handle) != FF_SUCCESS) return;
  if (!countOnly && record.count > capacity) broken("more events written than the host has room for");
}

void callSetParameter(FuzzBytes& bytes, void* handle) {
  ParamValueRecord record{bytes.index(), {}};
  std::unique_ptr<char[]> text;
  // A host sends a text where the plug-in declares one: it reads the type first.
  if (isTextParameter(record.index)) {
    const bool noText = bytes.byte() == 0xFF;
    if (!noText) text = heapText(bytes.text());
    record.value.text = text.get();
  } else {
    record.value.floatValue = bytes.number();
  }
  plugMain(FF_SET_PARAMETER, bytes.byte() == 0xFF ? 0 : addressOf(&record), handle);
}

void callGetParameter(FuzzBytes& bytes, void* handle) {
  const std::uint32_t index = bytes.index();
  const FFResult answer = plugMain(FF_GET_PARAMETER, index, handle);
  if (isTextParameter(index)) readText(answer);
}

void callGetDefault(FuzzBytes& bytes) {
  const std::uint32_t index = bytes.index();
  const FFResult answer = plugMain(FF_GET_PARAMETER_DEFAULT, index, nullptr);
  if (isTextParameter(index)) readText(answer);
}

// Every parameter the plug-in counts has a name.
void callGetName(FuzzBytes& bytes, void* handle) {
  const std::uint32_t index = bytes.index();
  const FFResult answer = plugMain(FF_GET_PARAMETER_NAME, index, handle);
  if (index < parameterCount() && (answer == 0 || answer == FF_FAIL)) broken("a counted parameter has no name");
  readText(answer);
}

// Hosts copy the display text's 16 bytes: the text must end inside them.
void callGetDisplay(FuzzBytes& bytes, void* handle) {
  const FFResult answer = plugMain(FF_GET_PARAMETER_DISPLAY, bytes.index(), handle);
  if (answer == 0 || answer == FF_FAIL) return;
  const char* text = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(answer));
  if (strnlen(text, 16) == 16) broken("a display text does not end within 16 bytes");
}

void readInformation() {
  const FFResult answer = plugMain(FF_GET_INFO, 0, nullptr);
  if (answer == 0) broken("no information record");
  const auto* info = reinterpret_cast<const PluginInfoRecord*>(static_cast<std::uintptr_t>(answer));
  volatile char last = info->name[sizeof info->name - 1];
  (void)last;
}

void readExtendedInformation() {
  const FFResult answer = plugMain(FF_GET_EXTENDED_INFO, 0, nullptr);
  if (answer == 0) broken("no extended information record");
  const auto* extended = reinterpret_cast<const PluginExtendedInfoRecord*>(static_cast<std::uintptr_t>(answer));
  if (extended->description) readText(addressOf(extended->description));
  if (extended->about) readText(addressOf(extended->about));
}

// One call: its code and handle, then its input from the following bytes.
void callOnce(FuzzBytes& bytes, CFFGLPlugin* instance) {
  const std::uint8_t choice = bytes.byte();
  // The high bit names the instance; an instance code without it gets none.
  void* handle = (choice & 0x80) ? instance : nullptr;
  // About one call in ten is a code the plug-in does not know.
  const std::uint8_t selector = (choice & 0x7F) % (kCodeCount + 4);
  if (selector >= kCodeCount) {
    std::uint32_t code = bytes.word();
    // Known codes take their input as a record address or need a context.
    if (isKnownCode(code)) code += 1000;
    plugMain(code, bytes.word(), handle);
    return;
  }
  const std::uint32_t code = kCodes[selector];
  switch (code) {
    case FF_GET_INFO: readInformation(); return;
    case FF_GET_EXTENDED_INFO: readExtendedInformation(); return;
    case FF_GET_PARAMETER_DEFAULT: callGetDefault(bytes); return;
    case FF_SET_PARAMETER: callSetParameter(bytes, handle); return;
    case FF_GET_PARAMETER: callGetParameter(bytes, handle); return;
    case FF_GET_PARAMETER_NAME: callGetName(bytes, handle); return;
    case FF_GET_PARAMETER_DISPLAY: callGetDisplay(bytes, handle); return;
    case FF_GET_PLUGIN_SHORT_NAME: readText(plugMain(code, bytes.index(), handle)); return;
    case FF_GET_PARAM_ELEMENT_NAME:
    case FF_GET_FILE_PARAMETER_EXTENSION:
    case FF_GET_PARAM_ELEMENT_DEFAULT:
    case FF_GET_PARAM_ELEMENT_INDEX: {
      ElementPairRecord pair{bytes.index(), bytes.index()};
      const FFResult answer = plugMain(code, bytes.byte() == 0xFF ? 0 : addressOf(&pair), handle);
      if (code == FF_GET_PARAM_ELEMENT_NAME || code == FF_GET_FILE_PARAMETER_EXTENSION) readText(answer);
      return;
    }
    case FF_SET_PARAM_ELEMENT_VALUE: {
      ElementValueRecord value{bytes.index(), bytes.index(), bytes.number()};
      plugMain(code, bytes.byte() == 0xFF ? 0 : addressOf(&value), handle);
      return;
    }
    case FF_GET_RANGE: {
      RangeRecord range{bytes.index(), 0.0f, 0.0f};
      plugMain(code, bytes.byte() == 0xFF ? 0 : addressOf(&range), handle);
      return;
    }
    case FF_GET_THUMBNAIL: {
      ThumbnailRecord thumbnail{0, 0, nullptr};
      plugMain(code, bytes.byte() == 0xFF ? 0 : addressOf(&thumbnail), handle);
      return;
    }
    case FF_SET_TIME: {
      const double seconds = bytes.seconds();
      plugMain(code, bytes.byte() == 0xFF ? 0 : addressOf(&seconds), handle);
      return;
    }
    case FF_RESIZE: {
      HostViewport viewport{bytes.word(), bytes.word(), bytes.word(), bytes.word()};
      plugMain(code, bytes.byte() == 0xFF ? 0 : addressOf(&viewport), handle);
      return;
    }
    case FF_SET_BEATINFO: {
      BeatRecord beat{bytes.number(), bytes.number()};
      plugMain(code, bytes.byte() == 0xFF ? 0 : addressOf(&beat), handle);
      return;
    }
    case FF_SET_HOSTINFO: {
      const std::uint8_t nulls = bytes.byte();
      std::unique_ptr<char[]> name = (nulls & 1) ? nullptr : heapText(bytes.text());
      std::unique_ptr<char[]> version = (nulls & 2) ? nullptr : heapText(bytes.text());
      HostIdentityRecord identity{name.get(), version.get()};
      plugMain(code, (nulls & 4) ? 0 : addressOf(&identity), handle);
      return;
    }
    case FF_GET_PARAM_EVENTS: callWithEvents(bytes, handle); return;
    case FF_GET_PARAM_GROUP:
    case FF_GET_PARAM_DISPLAY_NAME: callWithStringBuffer(code, bytes, handle); return;
    default:
      // Codes whose input is a plain number: an index, a capability, a rate.
      plugMain(code, bytes.index(), handle);
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes bytes(data, size);
  // Each input starts from a fresh instance, so a crash file replays alone.
  std::unique_ptr<CFFGLPlugin> instance = makeInstance();
  while (!bytes.empty()) callOnce(bytes, instance.get());
  return 0;
}
