/*
 * Answers the host's numbered calls. plugMain looks the code up in kCodeTable, dispatch finds the
 * plug-in object that the entry asks for, and the handler decodes the 64-bit input and packs its
 * answer into an FFResult. One prototype, made on demand by the registration's factory, describes
 * the parameters and supplies their defaults. Instances come from the same factory, start with
 * those defaults and belong to the host from creation until the call that destroys them. The
 * prototype and the GL loader flags are shared by all calls without locking.
 */
#include "host/PlugMain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "host/CFFGLPlugin.h"
#include "host/CodeValues.h"
#include "host/PluginRegistration.h"
#include "platform/GLLoader.h"

namespace {

using codevalues::addressResult;
using codevalues::floatResult;
using codevalues::lowWord;
using codevalues::recordFrom;

// Process-wide state; the host calls from its GL thread only.
CFFGLPlugin* prototype = nullptr;
// Kept apart from glLoaderReady so that a failed load can be told from one not yet tried.
bool glLoaderAttempted = false;
bool glLoaderReady = false;
LogCallbackFn storedLogCallback = nullptr;

// Replaces a null string from the host, so that the plug-in's text setters receive a valid
// pointer.
const char kEmptyText[] = "";

// --- The prototype ------------------------------------------------------------

FFResult ensurePrototype() {
  // Makes the prototype if there is none, and succeeds only when one exists afterwards. A failed
  // attempt leaves the pointer null, so the next call that needs the prototype tries again.
  const PluginRegistration* registration = processRegistration();
  if (!registration) return FF_FAIL;
  // This comes before the test for an existing prototype, so a registered callback runs on each
  // call and has to tolerate repetition. Any result but FF_SUCCESS is passed on and withholds the
  // prototype, even one made earlier.
  if (PluginCallbackFn initialise = registration->initialiseCallback()) {
    const FFResult result = initialise();
    if (result != FF_SUCCESS) return result;
  }
  if (prototype) return FF_SUCCESS;
  CFFGLPlugin* created = nullptr;
  // The factory reports through both its result and its out parameter. FF_FAIL stops here, and a
  // null object with any other result fails in the last line.
  if (!registration->factory() || registration->factory()(&created) == FF_FAIL) return FF_FAIL;
  prototype = created;
  return prototype ? FF_SUCCESS : FF_FAIL;
}

CFFGLPlugin* obtainPrototype() { return ensurePrototype() == FF_SUCCESS ? prototype : nullptr; }

// The prototype is deleted before the deinitialise callback runs, so its destructor finishes
// first. Clearing the pointer lets a later call build a new prototype, and having none to delete
// still counts as success. Addresses handed out from the prototype's records end with it.
FFResult destroyPrototype() {
  const PluginRegistration* registration = processRegistration();
  if (!registration) return FF_FAIL;
  delete prototype;
  prototype = nullptr;
  if (PluginCallbackFn deinitialise = registration->deinitialiseCallback()) deinitialise();
  return FF_SUCCESS;
}

// Text and float routing follows the prototype's registry; an index it does
// not know is a float.
bool routesAsText(std::uint32_t index) {
  const CFFGLPlugin* proto = obtainPrototype();
  const ParamRecord* record = proto ? proto->FindRecord(index) : nullptr;
  return record && isTextType(record->type);
}

// --- Handlers -------------------------------------------------------------------
//
// One per code, all of one shape: the host's input, and the plug-in object the
// code table names as the code's target (null for library codes, never null
// otherwise).

using CodeHandler = FFResult (*)(std::uint64_t input, CFFGLPlugin* target);

// The library.

FFResult information(std::uint64_t, CFFGLPlugin*) {
  const PluginRegistration* registration = processRegistration();
  return addressResult(registration ? registration->info() : nullptr);
}

FFResult extendedInformation(std::uint64_t, CFFGLPlugin*) {
  const PluginRegistration* registration = processRegistration();
  return addressResult(registration ? registration->extendedInfo() : nullptr);
}

FFResult deinitialise(std::uint64_t, CFFGLPlugin*) { return destroyPrototype(); }

FFResult initialise(std::uint64_t, CFFGLPlugin*) { return ensurePrototype(); }

// Clears the host's record before failing, so that a host which reads the size despite the result
// finds 0 by 0.
FFResult thumbnail(std::uint64_t input, CFFGLPlugin*) {
  auto* record = recordFrom<ThumbnailRecord>(input);
  if (!record) return FF_FAIL;
  // No thumbnail is registered.
  record->width = 0;
  record->height = 0;
  return FF_FAIL;
}

// Runs the GL loader once per process; a failed load is never retried.
bool glEntryPointsReady() {
  if (!glLoaderAttempted) {
    // Set before the load, so that a loader that throws also counts as tried and glLoaderReady
    // stays false.
    glLoaderAttempted = true;
    glLoaderReady = platform::loadGLEntryPoints();
  }
  return glLoaderReady;
}

// Builds an instance in a fixed order: prototype, new object, parameter defaults, GL entry points,
// GL set-up. The answer is the instance's address, which the host passes back as the handle in
// later calls.
FFResult createInstance(std::uint64_t input, CFFGLPlugin*) {
  const auto* viewport = recordFrom<const HostViewport>(input);
  const PluginRegistration* registration = processRegistration();
  if (!registration || !viewport) return FF_FAIL;
  // Its records supply the defaults below. A prototype exists only if there was a factory to make
  // it, so the factory is then called without another null test.
  CFFGLPlugin* proto = obtainPrototype();
  if (!proto) return FF_FAIL;

  CFFGLPlugin* created = nullptr;
  if (registration->factory()(&created) == FF_FAIL || !created) return FF_FAIL;
  // Owns the object until the final release, so that each early return and any exception deletes
  // it.
  std::unique_ptr<CFFGLPlugin> instance(created);

  // Defaults go in through the same setters the host's own changes use, before GL set-up, so
  // SetUpGL already sees them. A single refused default ends the creation.
  for (const ParamRecord& record : proto->Records()) {
    const FFResult result = isTextType(record.type) ? instance->SetParamText(record.index, record.defaultText.c_str())
                                                    : instance->SetParamFloat(record.index, record.defaultValue);
    if (result != FF_SUCCESS) return FF_FAIL;
  }
  // SetUpGL may call GL, so the entry points have to be loaded first.
  if (!glEntryPointsReady()) return FF_FAIL;
  if (instance->SetUpGL(*viewport) != FF_SUCCESS) {
    // Frees whatever a partly finished set-up has made, before the unique_ptr deletes the object.
    instance->ReleaseGL();
    return FF_FAIL;
  }
  // Ownership passes to the host here; destroyInstance is where the object is deleted.
  return addressResult(instance.release());
}

// Parameter descriptions, from the prototype's registry or, for the codes that
// may name one, the instance's.

FFResult parameterCount(std::uint64_t, CFFGLPlugin* proto) { return proto->GetNumParams(); }

// The answer points into the prototype's own string, so it is good only while the prototype lives
// and the name is unchanged. An unknown index reads as a null address.
FFResult parameterName(std::uint64_t input, CFFGLPlugin* proto) {
  const ParamRecord* record = proto->FindRecord(lowWord(input));
  return record ? addressResult(record->name.c_str()) : 0;
}

// The same result carries an address for a text type and a packed float for the others, so the
// host needs the parameter's type to read it.
FFResult parameterDefault(std::uint64_t input, CFFGLPlugin* proto) {
  const ParamRecord* record = proto->FindRecord(lowWord(input));
  if (!record) return FF_FAIL;
  if (isTextType(record->type)) return addressResult(record->defaultText.c_str());
  return floatResult(record->defaultValue);
}

FFResult parameterType(std::uint64_t input, CFFGLPlugin* proto) {
  const ParamRecord* record = proto->FindRecord(lowWord(input));
  return record ? record->type : FF_FAIL;
}

FFResult parameterUsage(std::uint64_t input, CFFGLPlugin* proto) {
  const ParamRecord* record = proto->FindRecord(lowWord(input));
  return record ? record->usage : FF_FAIL;
}

// Counts the elements of the target's own record, so an instance whose list differs from the
// prototype's answers with its own count.
FFResult elementCount(std::uint64_t input, CFFGLPlugin* target) {
  const ParamRecord* record = target->FindRecord(lowWord(input));
  return record ? record->elements.size() : FF_FAIL;
}

FFResult visibility(std::uint64_t input, CFFGLPlugin* target) {
  const ParamRecord* record = target->FindRecord(lowWord(input));
  if (!record) return FF_FAIL;
  return record->visible ? FF_TRUE : FF_FALSE;
}

// Null stands for a missing pair, an unknown parameter and an element past the end: with four
// elements, index 3 is the last that is found. The pointer leads into the record's list and holds
// only until that list changes.
const ParamElement* findElement(const CFFGLPlugin* target, const ElementPairRecord* pair) {
  if (!pair) return nullptr;
  const ParamRecord* record = target->FindRecord(pair->paramIndex);
  if (!record || pair->elementIndex >= record->elements.size()) return nullptr;
  return &record->elements[pair->elementIndex];
}

FFResult elementName(std::uint64_t input, CFFGLPlugin* target) {
  const ParamElement* element = findElement(target, recordFrom<const ElementPairRecord>(input));
  return element ? addressResult(element->name.c_str()) : 0;
}

// Reads the field that setElementValue writes, so an instance answers with the latest value the
// host has set.
FFResult elementValue(std::uint64_t input, CFFGLPlugin* target) {
  const ParamElement* element = findElement(target, recordFrom<const ElementPairRecord>(input));
  return element ? floatResult(element->value) : FF_FAIL;
}

// The record carries the index in and the limits out. An unknown index still succeeds and gets the
// range 0 to 1.
FFResult parameterRange(std::uint64_t input, CFFGLPlugin* proto) {
  auto* range = recordFrom<RangeRecord>(input);
  if (!range) return FF_FAIL;
  const ParamRecord* record = proto->FindRecord(range->index);
  range->minimum = record ? record->rangeMinimum : 0.0f;
  range->maximum = record ? record->rangeMaximum : 1.0f;
  return FF_SUCCESS;
}

FFResult fileExtensionCount(std::uint64_t input, CFFGLPlugin* proto) {
  const ParamRecord* record = proto->FindRecord(lowWord(input));
  return record ? record->fileExtensions.size() : 0;
}

FFResult fileExtension(std::uint64_t input, CFFGLPlugin* proto) {
  const auto* pair = recordFrom<const ElementPairRecord>(input);
  const ParamRecord* record = pair ? proto->FindRecord(pair->paramIndex) : nullptr;
  // A null pair leaves record null, so the first test also protects the read of
  // pair->elementIndex.
  if (!record || pair->elementIndex >= record->fileExtensions.size()) return 0;
  return addressResult(record->fileExtensions[pair->elementIndex].c_str());
}

FFResult indexMarkCount(std::uint64_t input, CFFGLPlugin* proto) {
  const ParamRecord* record = proto->FindRecord(lowWord(input));
  return record ? record->elementIndexList.size() : 0;
}

FFResult indexMark(std::uint64_t input, CFFGLPlugin* proto) {
  const auto* pair = recordFrom<const ElementPairRecord>(input);
  const ParamRecord* record = pair ? proto->FindRecord(pair->paramIndex) : nullptr;
  // A missing entry answers FF_FAIL rather than 0, because 0 can be an entry of the list.
  if (!record || pair->elementIndex >= record->elementIndexList.size()) return FF_FAIL;
  return record->elementIndexList[pair->elementIndex];
}

FFResult prototypeText(std::uint64_t, CFFGLPlugin* proto) { return addressResult(proto->QueryPrototypeText()); }

FFResult capability(std::uint64_t input, CFFGLPlugin* proto) {
  switch (lowWord(input)) {
    case FF_CAP_SET_TIME: return proto->IsTimeSupported() ? FF_SUPPORTED : FF_UNSUPPORTED;
    // A negative count such as -1 is answered as 0 instead of being converted to FFResult.
    case FF_CAP_MINIMUM_INPUT_FRAMES: return static_cast<FFResult>(std::max(proto->GetMinInputs(), 0));
    case FF_CAP_MAXIMUM_INPUT_FRAMES: return static_cast<FFResult>(std::max(proto->GetMaxInputs(), 0));
    case FF_CAP_ENABLEABLE: return proto->IsCapability16Supported() ? FF_SUPPORTED : FF_UNSUPPORTED;
    default: return FF_UNSUPPORTED;
  }
}

// No terminator is added: a text as long as the buffer fills it exactly.
void copyToHostBuffer(const std::string& text, const StringBufferRecord& target) {
  // A 5-byte text in a 16-byte buffer writes 5 bytes and leaves the other 11 as the host had them;
  // a 20-byte text is cut to its first 16. The count is in bytes, so a cut can fall inside a
  // multi-byte character.
  std::memcpy(target.buffer, text.data(), std::min<std::size_t>(text.size(), target.bufferSize));
}

// Has to pass before copyToHostBuffer, which uses the buffer pointer without a test.
bool hostBufferUsable(const StringBufferRecord* target) { return target && target->buffer && target->bufferSize > 0; }

FFResult parameterGroup(std::uint64_t input, CFFGLPlugin* proto) {
  const auto* target = recordFrom<const StringBufferRecord>(input);
  if (!hostBufferUsable(target)) return FF_FAIL;
  // An unknown index leaves the buffer untouched and still answers FF_SUCCESS.
  if (const ParamRecord* record = proto->FindRecord(target->index)) copyToHostBuffer(record->group, *target);
  return FF_SUCCESS;
}

// One instance.

FFResult parameterDisplay(std::uint64_t input, CFFGLPlugin* instance) {
  return instance->FormatParamDisplay(lowWord(input));
}

// A value that is no number (broken automation, an uninitialised host
// variable) is stored as the parameter's default: stored as sent, code 9 would
// hand the NaN back to hosts that show or record it, and the frame draws
// with the default for such a value anyway.
float finiteOrDefault(std::uint32_t index, float value) {
  // Infinities are replaced along with NaN, while a finite value outside the parameter's range
  // passes unchanged. An index the prototype does not know gets 0.
  if (std::isfinite(value)) return value;
  const CFFGLPlugin* proto = obtainPrototype();
  const ParamRecord* record = proto ? proto->FindRecord(index) : nullptr;
  return record ? record->defaultValue : 0.0f;
}

FFResult setParameter(std::uint64_t input, CFFGLPlugin* instance) {
  const auto* record = recordFrom<const ParamValueRecord>(input);
  if (!record) return FF_FAIL;
  // The type decides which member of the record's value is read, so the routing comes before
  // either is touched. The float path replaces unusable numbers first; a text passes as sent.
  if (routesAsText(record->index)) {
    return instance->SetParamText(record->index, record->value.text ? record->value.text : kEmptyText);
  }
  return instance->SetParamFloat(record->index, finiteOrDefault(record->index, record->value.floatValue));
}

FFResult getParameter(std::uint64_t input, CFFGLPlugin* instance) {
  const std::uint32_t index = lowWord(input);
  // GetParamText already returns an FFResult, so only the float needs packing.
  if (routesAsText(index)) return instance->GetParamText(index);
  return floatResult(instance->GetParamFloat(index));
}

FFResult inputStatus(std::uint64_t input, CFFGLPlugin* instance) { return instance->GetInputState(lowWord(input)); }

// Every input must be there with a real allocation size: the render step
// divides by it.
bool frameInputUsable(const FrameInput& frame) {
  // A frame without inputs may come with a null array. Otherwise one missing texture or one zero
  // dimension refuses the whole frame.
  if (frame.inputCount > 0 && !frame.inputTextures) return false;
  for (std::uint32_t i = 0; i < frame.inputCount; ++i) {
    const HostTexture* input = frame.inputTextures[i];
    if (!input || input->hardwareWidth == 0 || input->hardwareHeight == 0) return false;
  }
  return true;
}

FFResult processFrame(std::uint64_t input, CFFGLPlugin* instance) {
  const auto* frame = recordFrom<const FrameInput>(input);
  if (!frame || !frameInputUsable(*frame)) return FF_FAIL;
  // A host may send frames without FF_CONNECT, so the first usable frame connects the instance.
  // The flag keeps later frames from repeating this until a disconnect clears it. The result of
  // OnConnect does not hold the frame back, and a frame refused above does not connect.
  if (!instance->connected) {
    instance->OnConnect();
    instance->connected = true;
  }
  return instance->ProcessFrame(*frame);
}

// Disconnects first if still connected, then releases GL resources while the object is whole, then
// deletes it. The host's handle is dead after this call.
FFResult destroyInstance(std::uint64_t, CFFGLPlugin* instance) {
  if (instance->connected) {
    instance->OnDisconnect();
    instance->connected = false;
  }
  instance->ReleaseGL();
  delete instance;
  return FF_SUCCESS;
}

FFResult setHostTime(std::uint64_t input, CFFGLPlugin* instance) {
  const auto* seconds = recordFrom<const double>(input);
  return seconds ? instance->SetHostTime(*seconds) : FF_FAIL;
}

FFResult connect(std::uint64_t, CFFGLPlugin* instance) {
  const FFResult result = instance->OnConnect();
  // The flag is set only on success, so after a refusal the next frame calls OnConnect again.
  if (result != FF_SUCCESS) return result;
  instance->connected = true;
  return FF_SUCCESS;
}

FFResult disconnect(std::uint64_t, CFFGLPlugin* instance) {
  const FFResult result = instance->OnDisconnect();
  // A refused disconnect leaves the instance marked as connected, so destroyInstance will call
  // OnDisconnect once more.
  if (result != FF_SUCCESS) return result;
  instance->connected = false;
  return FF_SUCCESS;
}

FFResult resize(std::uint64_t input, CFFGLPlugin* instance) {
  const auto* viewport = recordFrom<const HostViewport>(input);
  return viewport ? instance->ResizeViewport(*viewport) : FF_FAIL;
}

FFResult setElementValue(std::uint64_t input, CFFGLPlugin* instance) {
  const auto* value = recordFrom<const ElementValueRecord>(input);
  if (!value) return FF_FAIL;
  ParamRecord* record = instance->FindRecord(value->paramIndex);
  if (!record || value->elementIndex >= record->elements.size()) return FF_FAIL;
  // Written straight into the instance's record, with no plug-in method called and no check of the
  // number. The plug-in sees the value when it next reads its elements.
  record->elements[value->elementIndex].value = value->value;
  return FF_SUCCESS;
}

FFResult setBeat(std::uint64_t input, CFFGLPlugin* instance) {
  const auto* beat = recordFrom<const BeatRecord>(input);
  if (!beat) return FF_FAIL;
  instance->SetBeat(beat->bpm, beat->barPhase);
  return FF_SUCCESS;
}

FFResult setHostIdentity(std::uint64_t input, CFFGLPlugin* instance) {
  const auto* identity = recordFrom<const HostIdentityRecord>(input);
  if (!identity) return FF_FAIL;
  instance->SetHostIdentity(identity->name ? identity->name : kEmptyText,
                            identity->version ? identity->version : kEmptyText);
  return FF_SUCCESS;
}

FFResult setSampleRate(std::uint64_t input, CFFGLPlugin* instance) {
  instance->SetAudioSampleRate(lowWord(input));
  return FF_SUCCESS;
}

FFResult collectEvents(std::uint64_t input, CFFGLPlugin* instance) {
  auto* events = recordFrom<EventsRecord>(input);
  if (!events) return FF_FAIL;
  // Runs before both the count and the collection, so that events it raises are included in
  // either.
  instance->BeforeEventPoll();
  // A null array asks only for the number of parameters with pending events. Nothing is cleared,
  // so a following call with an array can still collect them.
  if (!events->events) {
    events->count =
        static_cast<std::uint32_t>(std::count_if(instance->Records().begin(), instance->Records().end(),
                                                 [](const ParamRecord& record) { return record.pendingEvents != 0; }));
    return FF_SUCCESS;
  }
  // On input the count is the array's capacity, on return the number written, so it is saved
  // before being replaced.
  const std::uint32_t capacity = events->count;
  std::uint32_t written = 0;
  // Records sit at the position of their index.
  for (std::uint32_t index = 0; index < instance->GetNumParams() && written < capacity; ++index) {
    ParamRecord* record = instance->FindRecord(index);
    if (!record || record->pendingEvents == 0) continue;
    events->events[written].paramIndex = record->index;
    events->events[written].flags = record->pendingEvents;
    // Cleared only once copied out. With room for two and three parameters pending, the first two
    // are written and cleared, the count becomes 2 and the third waits for the next poll.
    record->pendingEvents = 0;
    ++written;
  }
  events->count = written;
  return FF_SUCCESS;
}

FFResult enableCapability(std::uint64_t input, CFFGLPlugin* instance) {
  // FF_CAP_ENABLEABLE is the one capability a host can switch on, and only where the plug-in
  // supports it.
  if (lowWord(input) != FF_CAP_ENABLEABLE || !instance->IsCapability16Supported()) return FF_FAIL;
  instance->EnableCapability16();
  return FF_SUCCESS;
}

FFResult parameterDisplayName(std::uint64_t input, CFFGLPlugin* instance) {
  const auto* target = recordFrom<const StringBufferRecord>(input);
  if (!hostBufferUsable(target)) return FF_FAIL;
  // Read from the instance, not the prototype, so the name can differ between instances. An
  // unknown index leaves the buffer as it was and still succeeds.
  if (const ParamRecord* record = instance->FindRecord(target->index)) {
    copyToHostBuffer(record->displayName, *target);
  }
  return FF_SUCCESS;
}

// --- The code table -----------------------------------------------------------

// Who answers a code.
enum class Target {
  Library,              // no plug-in object
  Prototype,            // made first when needed
  InstanceOrPrototype,  // the instance the host names, else the prototype
  Instance,             // the host must name one
};

// Ties a code to its handler and to the object the handler works on. Handlers choose their own
// answer for a bad index or a missing record; the failure field serves when no handler result
// exists.
struct CodeEntry {
  std::uint32_t code;
  Target target;
  // The answer when the target cannot be had (no prototype, no instance
  // handle) or the handler throws. Addresses and counts read 0, so that a host
  // neither follows nor loops over 0xFFFFFFFF.
  FFResult failure;
  CodeHandler handle;
};

constexpr FFResult kZero = 0;

// Every code the plug-in answers; any other answers FF_FAIL.
const CodeEntry kCodeTable[] = {
    {FF_GET_INFO, Target::Library, kZero, &information},
    {FF_DEINITIALISE, Target::Library, FF_FAIL, &deinitialise},
    {FF_GET_NUM_PARAMETERS, Target::Prototype, FF_FAIL, &parameterCount},
    {FF_GET_PARAMETER_NAME, Target::Prototype, kZero, &parameterName},
    {FF_GET_PARAMETER_DEFAULT, Target::Prototype, FF_FAIL, &parameterDefault},
    {FF_GET_PARAMETER_DISPLAY, Target::Instance, FF_FAIL, &parameterDisplay},
    {FF_SET_PARAMETER, Target::Instance, FF_FAIL, &setParameter},
    {FF_GET_PARAMETER, Target::Instance, FF_FAIL, &getParameter},
    {FF_GET_PLUGIN_CAPS, Target::Prototype, FF_FAIL, &capability},
    {FF_GET_EXTENDED_INFO, Target::Library, kZero, &extendedInformation},
    {FF_GET_PARAMETER_TYPE, Target::Prototype, FF_FAIL, &parameterType},
    {FF_GET_INPUT_STATUS, Target::Instance, FF_FAIL, &inputStatus},
    {FF_PROCESS_OPENGL, Target::Instance, FF_FAIL, &processFrame},
    {FF_INSTANTIATE_GL, Target::Library, FF_FAIL, &createInstance},
    {FF_DEINSTANTIATE_GL, Target::Instance, FF_FAIL, &destroyInstance},
    {FF_SET_TIME, Target::Instance, FF_FAIL, &setHostTime},
    {FF_CONNECT, Target::Instance, FF_FAIL, &connect},
    {FF_DISCONNECT, Target::Instance, FF_FAIL, &disconnect},
    {FF_RESIZE, Target::Instance, FF_FAIL, &resize},
    {FF_GET_NUM_PARAMETER_ELEMENTS, Target::InstanceOrPrototype, FF_FAIL, &elementCount},
    {FF_GET_PARAMETER_USAGE, Target::Prototype, FF_FAIL, &parameterUsage},
    {FF_GET_PLUGIN_SHORT_NAME, Target::Prototype, kZero, &prototypeText},
    {FF_INITIALISE_V2, Target::Library, FF_FAIL, &initialise},
    {FF_GET_PARAM_ELEMENT_NAME, Target::InstanceOrPrototype, kZero, &elementName},
    {FF_GET_PARAM_ELEMENT_DEFAULT, Target::InstanceOrPrototype, FF_FAIL, &elementValue},
    {FF_SET_PARAM_ELEMENT_VALUE, Target::Instance, FF_FAIL, &setElementValue},
    {FF_SET_BEATINFO, Target::Instance, FF_FAIL, &setBeat},
    {FF_SET_HOSTINFO, Target::Instance, FF_FAIL, &setHostIdentity},
    {FF_SET_SAMPLERATE, Target::Instance, FF_FAIL, &setSampleRate},
    {FF_GET_RANGE, Target::Prototype, FF_FAIL, &parameterRange},
    {FF_GET_THUMBNAIL, Target::Library, FF_FAIL, &thumbnail},
    {FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, Target::Prototype, FF_FAIL, &fileExtensionCount},
    {FF_GET_FILE_PARAMETER_EXTENSION, Target::Prototype, kZero, &fileExtension},
    {FF_GET_PARAM_VISIBILITY, Target::InstanceOrPrototype, FF_FAIL, &visibility},
    {FF_GET_PARAM_EVENTS, Target::Instance, FF_FAIL, &collectEvents},
    {FF_GET_NUM_PARAM_ELEMENT_INDEX, Target::Prototype, kZero, &indexMarkCount},
    {FF_GET_PARAM_ELEMENT_INDEX, Target::Prototype, FF_FAIL, &indexMark},
    {FF_ENABLE_PLUGIN_CAP, Target::Instance, FF_FAIL, &enableCapability},
    {FF_GET_PARAM_GROUP, Target::Prototype, FF_FAIL, &parameterGroup},
    {FF_GET_PARAM_DISPLAY_NAME, Target::Instance, FF_FAIL, &parameterDisplayName},
};

// The first match wins, so a second entry for the same code would not be reached.
const CodeEntry* findCode(std::uint32_t code) {
  for (const CodeEntry& entry : kCodeTable) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

// Resolves the target before calling the handler, which is what lets the handlers use it without a
// null test. Without an instance, FF_SET_PARAMETER answers FF_FAIL; without a prototype,
// FF_GET_PARAMETER_NAME answers 0. Creation counts as a library code because no instance exists
// yet, and it fetches the prototype itself.
FFResult dispatch(const CodeEntry& entry, std::uint64_t input, CFFGLPlugin* instance) {
  CFFGLPlugin* target = nullptr;
  switch (entry.target) {
    case Target::Library: return entry.handle(input, nullptr);
    case Target::Prototype: target = obtainPrototype(); break;
    case Target::InstanceOrPrototype: target = instance ? instance : obtainPrototype(); break;
    case Target::Instance: target = instance; break;
  }
  return target ? entry.handle(input, target) : entry.failure;
}

}  // namespace

// The handle has to be an address that createInstance returned and that has not been destroyed
// since. It was handed out as a CFFGLPlugin pointer, so the cast restores the same type. The entry
// is looked up outside the try block so that the catch can still answer with that code's failure
// value.
extern "C" FFResult plugMain(std::uint32_t functionCode, std::uint64_t input, void* instance) {
  const CodeEntry* entry = findCode(functionCode);
  if (!entry) return FF_FAIL;
  // Nothing may unwind into the host.
  try {
    return dispatch(*entry, input, static_cast<CFFGLPlugin*>(instance));
  } catch (...) {
    return entry->failure;
  }
}

// A later call replaces the earlier function, and null clears it.
extern "C" void SetLogCallback(LogCallbackFn callback) { storedLogCallback = callback; }

// Null until the host has set a function.
LogCallbackFn hostLogCallback() { return storedLogCallback; }
