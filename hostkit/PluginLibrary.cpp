/*
 * Loads a plug-in module, finds its two entry points and turns typed host calls into plugMain
 * calls. Each request is a function code, a 64-bit input word and an instance handle; small
 * integers travel in the word itself through call, while larger arguments go into a record whose
 * address callWith puts there. Answers come back as one 64-bit word, which the free functions
 * decode into a float, a pointer or a short text. A caller opens the library, initialises it,
 * creates instances and ends them again before the library object is destroyed, since the
 * destructor just unloads the module.
 */
#include "hostkit/PluginLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace hostkit {

namespace {

// VYX_KEEP_PLUGIN_LOADED keeps a plug-in mapped to the end of the process
// even after it is closed: LeakSanitizer, which checks at exit, can then name
// the plug-in's functions in a leak report, as it cannot for code already
// unloaded. (Leaks that only unloading causes do not show with it.)
int keepLoadedFlag() { return std::getenv("VYX_KEEP_PLUGIN_LOADED") ? RTLD_NODELETE : 0; }

// Going through uintptr_t turns the pointer into an unsigned number of its own width first, which
// then widens to 64 bits without sign extension.
std::uint64_t addressOf(const void* record) { return reinterpret_cast<std::uintptr_t>(record); }

}  // namespace

// The float's bit pattern sits in the low 32 bits of the answer: 0x3F800000 becomes 1.0f. memcpy
// reinterprets the bits without breaking aliasing rules, where a numeric cast would yield
// 1065353216. Failure is not tested here.
float floatFromResult(FFResult result) {
  const std::uint32_t bits = static_cast<std::uint32_t>(result);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The failure word has to be caught before the cast, or it would pass as a non-null address.
const char* textFromResult(FFResult result) {
  if (isFailure(result)) return nullptr;
  return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(result));
}

std::string displayTextFromResult(FFResult result) {
  const char* buffer = textFromResult(result);
  if (!buffer) return {};
  constexpr std::size_t kDisplayBufferSize = 16;
  // The length is bounded because a full buffer may have no terminator: "0.50" followed by a zero
  // gives 4 characters, 16 characters without a zero give all 16.
  return std::string(buffer, strnlen(buffer, kDisplayBufferSize));
}

std::unique_ptr<PluginLibrary> PluginLibrary::open(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& reason) -> std::unique_ptr<PluginLibrary> {
    if (error) *error = reason;
    return nullptr;
  };
  // RTLD_NOW resolves undefined functions here, so a missing one fails in open() rather than in
  // the middle of a later call. RTLD_LOCAL keeps this plug-in's symbols from serving modules
  // loaded later, which matters when several export the same names.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | keepLoadedFlag());
  if (!module) {
    // dlerror clears its message when read, so it is called once and kept. It can answer null,
    // which must not be turned into a std::string.
    const char* reason = dlerror();
    return fail("cannot load plug-in " + path + ": " + (reason ? reason : "unknown reason"));
  }
  // The constructor is private, which std::make_unique could not reach.
  std::unique_ptr<PluginLibrary> library(new PluginLibrary());
  library->module = module;  // from here on the destructor closes it
  library->plugMain = reinterpret_cast<PlugMainFn>(dlsym(module, "plugMain"));
  // Returning through fail() also destroys `library`, so a module without the needed entry points
  // is closed again.
  if (!library->plugMain) return fail("plug-in " + path + " exports no plugMain");
  library->setLogCallbackFn = reinterpret_cast<SetLogCallbackFn>(dlsym(module, "SetLogCallback"));
  if (!library->setLogCallbackFn) return fail("plug-in " + path + " exports no SetLogCallback");
  return library;
}

// After this plugMain and the log callback setter point into unloaded code, as do addresses of the
// module's own static data that were handed out earlier. Instances are not ended here; the caller
// does that first.
PluginLibrary::~PluginLibrary() {
  if (module) {
    dlclose(module);
    module = nullptr;
  }
}

FFResult PluginLibrary::call(std::uint32_t code, std::uint64_t input, void* instance) const {
  return plugMain(code, input, instance);
}

// The record is passed by address and not copied. Most wrappers build it on their own stack, so
// that address holds until the call returns and no longer.
FFResult PluginLibrary::callWith(std::uint32_t code, const void* record, void* instance) const {
  return plugMain(code, addressOf(record), instance);
}

void PluginLibrary::setLogCallback(LogCallbackFn callback) const { setLogCallbackFn(callback); }

// Borrows textFromResult for its failure check, so a failed call gives null instead of a bogus
// record address. The record is not the caller's to free.
const PluginInfoRecord* PluginLibrary::info() const {
  return reinterpret_cast<const PluginInfoRecord*>(textFromResult(call(FF_GET_INFO, 0, nullptr)));
}

const PluginExtendedInfoRecord* PluginLibrary::extendedInfo() const {
  return reinterpret_cast<const PluginExtendedInfoRecord*>(textFromResult(call(FF_GET_EXTENDED_INFO, 0, nullptr)));
}

// open() does not call this; the host decides when to initialise, and must pair it with
// deinitialise() itself.
FFResult PluginLibrary::initialise() const { return call(FF_INITIALISE_V2, 0, nullptr); }
FFResult PluginLibrary::deinitialise() const { return call(FF_DEINITIALISE, 0, nullptr); }

FFResult PluginLibrary::parameterCount() const { return call(FF_GET_NUM_PARAMETERS, 0, nullptr); }

const char* PluginLibrary::parameterName(std::uint32_t index) const {
  return textFromResult(call(FF_GET_PARAMETER_NAME, index, nullptr));
}

FFResult PluginLibrary::parameterDefault(std::uint32_t index) const {
  return call(FF_GET_PARAMETER_DEFAULT, index, nullptr);
}

FFResult PluginLibrary::parameterType(std::uint32_t index) const { return call(FF_GET_PARAMETER_TYPE, index, nullptr); }

FFResult PluginLibrary::parameterUsage(std::uint32_t index) const {
  return call(FF_GET_PARAMETER_USAGE, index, nullptr);
}

// A default PluginInstance has a null handle, so leaving the argument out sends the question to
// the prototype.
FFResult PluginLibrary::elementCount(std::uint32_t index, PluginInstance instance) const {
  return call(FF_GET_NUM_PARAMETER_ELEMENTS, index, instance.handle);
}

const char* PluginLibrary::elementName(std::uint32_t index, std::uint32_t element, PluginInstance instance) const {
  const ElementPairRecord record{index, element};
  return textFromResult(callWith(FF_GET_PARAM_ELEMENT_NAME, &record, instance.handle));
}

FFResult PluginLibrary::elementValue(std::uint32_t index, std::uint32_t element, PluginInstance instance) const {
  const ElementPairRecord record{index, element};
  return callWith(FF_GET_PARAM_ELEMENT_DEFAULT, &record, instance.handle);
}

FFResult PluginLibrary::range(std::uint32_t index, float* minimum, float* maximum) const {
  // Both limits start at 0 and are copied out whatever the result, so a plug-in that fails without
  // writing gives 0 to 0. Callers should look at the result before using them; either output
  // pointer may be null.
  RangeRecord record{index, 0.0f, 0.0f};
  const FFResult result = callWith(FF_GET_RANGE, &record, nullptr);
  if (minimum) *minimum = record.minimum;
  if (maximum) *maximum = record.maximum;
  return result;
}

FFResult PluginLibrary::visibility(std::uint32_t index, PluginInstance instance) const {
  return call(FF_GET_PARAM_VISIBILITY, index, instance.handle);
}

FFResult PluginLibrary::fileExtensionCount(std::uint32_t index) const {
  return call(FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, index, nullptr);
}

// Reuses the element pair record, with the position in the list of extensions in place of the
// element number.
const char* PluginLibrary::fileExtension(std::uint32_t index, std::uint32_t position) const {
  const ElementPairRecord record{index, position};
  return textFromResult(callWith(FF_GET_FILE_PARAMETER_EXTENSION, &record, nullptr));
}

FFResult PluginLibrary::indexMarkCount(std::uint32_t index) const {
  return call(FF_GET_NUM_PARAM_ELEMENT_INDEX, index, nullptr);
}

FFResult PluginLibrary::indexMark(std::uint32_t index, std::uint32_t position) const {
  const ElementPairRecord record{index, position};
  return callWith(FF_GET_PARAM_ELEMENT_INDEX, &record, nullptr);
}

// The record is const, but the buffer it points to is the caller's and is where the plug-in
// writes. bufferSize is merely passed on, so it must not exceed the real size.
FFResult PluginLibrary::parameterGroup(std::uint32_t index, char* buffer, std::uint32_t bufferSize) const {
  const StringBufferRecord record{index, buffer, bufferSize};
  return callWith(FF_GET_PARAM_GROUP, &record, nullptr);
}

FFResult PluginLibrary::capability(std::uint32_t capabilityNumber) const {
  return call(FF_GET_PLUGIN_CAPS, capabilityNumber, nullptr);
}

// Hands back the raw word, unlike parameterName; textFromResult() decodes it.
FFResult PluginLibrary::prototypeText() const { return call(FF_GET_PLUGIN_SHORT_NAME, 0, nullptr); }

FFResult PluginLibrary::thumbnail(ThumbnailRecord* record) const { return callWith(FF_GET_THUMBNAIL, record, nullptr); }

// Both the failure word and a zero answer end as an empty instance; rawResult is how a caller
// tells them apart.
PluginInstance PluginLibrary::instantiate(const HostViewport& viewport, FFResult* rawResult) const {
  const FFResult result = callWith(FF_INSTANTIATE_GL, &viewport, nullptr);
  if (rawResult) *rawResult = result;
  if (isFailure(result)) return {};
  return PluginInstance{reinterpret_cast<void*>(static_cast<std::uintptr_t>(result))};
}

// The handle is cleared even when the call reports failure, so this variable cannot be used to end
// the instance twice. PluginInstance is plain data, though, and other copies keep the old handle.
FFResult PluginLibrary::deinstantiate(PluginInstance& instance) const {
  const FFResult result = call(FF_DEINSTANTIATE_GL, 0, instance.handle);
  instance.handle = nullptr;
  return result;
}

FFResult PluginLibrary::parameterDisplay(PluginInstance instance, std::uint32_t index) const {
  return call(FF_GET_PARAMETER_DISPLAY, index, instance.handle);
}

// Uses the same function code as setParameterText, and the record is given no mark of which value
// member was filled. The caller must choose the setter that fits the parameter's type.
FFResult PluginLibrary::setParameterFloat(PluginInstance instance, std::uint32_t index, float value) const {
  ParamValueRecord record{};
  record.index = index;
  record.value.floatValue = value;
  return callWith(FF_SET_PARAMETER, &record, instance.handle);
}

// Only the pointer goes into the record, so the text must stay alive at least until the call
// returns.
FFResult PluginLibrary::setParameterText(PluginInstance instance, std::uint32_t index, const char* text) const {
  ParamValueRecord record{};
  record.index = index;
  record.value.text = text;
  return callWith(FF_SET_PARAMETER, &record, instance.handle);
}

FFResult PluginLibrary::parameter(PluginInstance instance, std::uint32_t index) const {
  return call(FF_GET_PARAMETER, index, instance.handle);
}

// A failure is decoded like any other bits; use parameter() with isFailure() where that matters.
float PluginLibrary::parameterFloat(PluginInstance instance, std::uint32_t index) const {
  return floatFromResult(parameter(instance, index));
}

FFResult PluginLibrary::setElementValue(PluginInstance instance, std::uint32_t index, std::uint32_t element,
                                        float value) const {
  const ElementValueRecord record{index, element, value};
  return callWith(FF_SET_PARAM_ELEMENT_VALUE, &record, instance.handle);
}

FFResult PluginLibrary::collectEvents(PluginInstance instance, EventsRecord* record) const {
  return callWith(FF_GET_PARAM_EVENTS, record, instance.handle);
}

FFResult PluginLibrary::parameterDisplayName(PluginInstance instance, std::uint32_t index, char* buffer,
                                             std::uint32_t bufferSize) const {
  const StringBufferRecord record{index, buffer, bufferSize};
  return callWith(FF_GET_PARAM_DISPLAY_NAME, &record, instance.handle);
}

FFResult PluginLibrary::inputStatus(PluginInstance instance, std::uint32_t channel) const {
  return call(FF_GET_INPUT_STATUS, channel, instance.handle);
}

FFResult PluginLibrary::processFrame(PluginInstance instance, const FrameInput* frame) const {
  return callWith(FF_PROCESS_OPENGL, frame, instance.handle);
}

// The double travels by address, here that of the by-value argument, instead of being squeezed
// into the input word, where a conversion to an integer would drop the fraction.
FFResult PluginLibrary::setTime(PluginInstance instance, double seconds) const {
  return callWith(FF_SET_TIME, &seconds, instance.handle);
}

FFResult PluginLibrary::connect(PluginInstance instance) const { return call(FF_CONNECT, 0, instance.handle); }

FFResult PluginLibrary::disconnect(PluginInstance instance) const { return call(FF_DISCONNECT, 0, instance.handle); }

FFResult PluginLibrary::resize(PluginInstance instance, const HostViewport& viewport) const {
  return callWith(FF_RESIZE, &viewport, instance.handle);
}

FFResult PluginLibrary::setBeat(PluginInstance instance, float bpm, float barPhase) const {
  const BeatRecord record{bpm, barPhase};
  return callWith(FF_SET_BEATINFO, &record, instance.handle);
}

FFResult PluginLibrary::setHostIdentity(PluginInstance instance, const char* name, const char* version) const {
  const HostIdentityRecord record{name, version};
  return callWith(FF_SET_HOSTINFO, &record, instance.handle);
}

// A plain integer fits the input word, so no record is needed, unlike the two floats of setBeat.
FFResult PluginLibrary::setSampleRate(PluginInstance instance, std::uint32_t rate) const {
  return call(FF_SET_SAMPLERATE, rate, instance.handle);
}

FFResult PluginLibrary::enableCapability(PluginInstance instance, std::uint32_t capabilityNumber) const {
  return call(FF_ENABLE_PLUGIN_CAP, capabilityNumber, instance.handle);
}

}  // namespace hostkit
