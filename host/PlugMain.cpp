#include "host/PlugMain.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/CFFGLPlugin.h"
#include "host/PluginRegistration.h"
#include "platform/GLLoader.h"

namespace {

// Process-wide state; the host calls from its GL thread only.
CFFGLPlugin* prototype = nullptr;
bool glLoaderAttempted = false;
bool glLoaderReady = false;
LogCallbackFn storedLogCallback = nullptr;

const char kEmptyText[] = "";

FFResult addressResult(const void* address) {
  return static_cast<FFResult>(reinterpret_cast<std::uintptr_t>(address));
}

FFResult floatResult(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

std::uint32_t lowWord(std::uint64_t input) { return static_cast<std::uint32_t>(input); }

template <class Record>
Record* recordFrom(std::uint64_t input) {
  return reinterpret_cast<Record*>(static_cast<std::uintptr_t>(input));
}

// --- The prototype ------------------------------------------------------------

FFResult ensurePrototype() {
  const PluginRegistration* registration = processRegistration();
  if (!registration) return FF_FAIL;
  if (PluginCallbackFn initialise = registration->initialiseCallback()) {
    const FFResult result = initialise();
    if (result != FF_SUCCESS) return result;
  }
  if (prototype) return FF_SUCCESS;
  CFFGLPlugin* created = nullptr;
  if (!registration->factory() || registration->factory()(&created) == FF_FAIL) return FF_FAIL;
  prototype = created;
  return prototype ? FF_SUCCESS : FF_FAIL;
}

CFFGLPlugin* obtainPrototype() { return ensurePrototype() == FF_SUCCESS ? prototype : nullptr; }

// Codes that describe one instance when the host names one, else the plug-in.
CFFGLPlugin* instanceOrPrototype(CFFGLPlugin* instance) { return instance ? instance : obtainPrototype(); }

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

// --- Instances ----------------------------------------------------------------

// Runs the GL loader once per process; a failed load is never retried.
bool glEntryPointsReady() {
  if (!glLoaderAttempted) {
    glLoaderAttempted = true;
    glLoaderReady = platform::loadGLEntryPoints();
  }
  return glLoaderReady;
}

FFResult createInstance(const HostViewport* viewport) {
  const PluginRegistration* registration = processRegistration();
  if (!registration || !viewport) return FF_FAIL;
  CFFGLPlugin* proto = obtainPrototype();
  if (!proto) return FF_FAIL;

  CFFGLPlugin* created = nullptr;
  if (registration->factory()(&created) == FF_FAIL || !created) return FF_FAIL;
  std::unique_ptr<CFFGLPlugin> instance(created);

  for (const ParamRecord& record : proto->Records()) {
    const FFResult result = isTextType(record.type)
                                ? instance->SetParamText(record.index, record.defaultText.c_str())
                                : instance->SetParamFloat(record.index, record.defaultValue);
    if (result != FF_SUCCESS) return FF_FAIL;
  }
  if (!glEntryPointsReady()) return FF_FAIL;
  if (instance->SetUpGL(*viewport) != FF_SUCCESS) {
    instance->ReleaseGL();
    return FF_FAIL;
  }
  return addressResult(instance.release());
}

FFResult destroyInstance(CFFGLPlugin* instance) {
  if (instance->connected) {
    instance->OnDisconnect();
    instance->connected = false;
  }
  instance->ReleaseGL();
  delete instance;
  return FF_SUCCESS;
}

// Every input must be there with a real allocation size: the render step
// divides by it.
bool frameInputUsable(const FrameInput& frame) {
  if (frame.inputCount > 0 && !frame.inputTextures) return false;
  for (std::uint32_t i = 0; i < frame.inputCount; ++i) {
    const HostTexture* input = frame.inputTextures[i];
    if (!input || input->hardwareWidth == 0 || input->hardwareHeight == 0) return false;
  }
  return true;
}

FFResult processFrame(CFFGLPlugin* instance, const FrameInput* frame) {
  if (!frame || !frameInputUsable(*frame)) return FF_FAIL;
  if (!instance->connected) {
    instance->OnConnect();
    instance->connected = true;
  }
  return instance->ProcessFrame(*frame);
}

FFResult connect(CFFGLPlugin* instance) {
  const FFResult result = instance->OnConnect();
  if (result != FF_SUCCESS) return result;
  instance->connected = true;
  return FF_SUCCESS;
}

FFResult disconnect(CFFGLPlugin* instance) {
  const FFResult result = instance->OnDisconnect();
  if (result != FF_SUCCESS) return result;
  instance->connected = false;
  return FF_SUCCESS;
}

// --- Parameter values ---------------------------------------------------------

FFResult setParameter(CFFGLPlugin* instance, const ParamValueRecord* record) {
  if (!record) return FF_FAIL;
  if (routesAsText(record->index)) {
    return instance->SetParamText(record->index, record->value.text ? record->value.text : kEmptyText);
  }
  return instance->SetParamFloat(record->index, record->value.floatValue);
}

FFResult getParameter(CFFGLPlugin* instance, std::uint32_t index) {
  if (routesAsText(index)) return instance->GetParamText(index);
  return floatResult(instance->GetParamFloat(index));
}

FFResult parameterDefault(std::uint32_t index) {
  const CFFGLPlugin* proto = obtainPrototype();
  const ParamRecord* record = proto ? proto->FindRecord(index) : nullptr;
  if (!record) return FF_FAIL;
  if (isTextType(record->type)) return addressResult(record->defaultText.c_str());
  return floatResult(record->defaultValue);
}

FFResult capability(std::uint32_t number) {
  const CFFGLPlugin* proto = obtainPrototype();
  if (!proto) return FF_FAIL;
  switch (number) {
    case 5: return proto->IsTimeSupported() ? FF_SUPPORTED : FF_UNSUPPORTED;
    case 10: return static_cast<FFResult>(std::max(proto->GetMinInputs(), 0));
    case 11: return static_cast<FFResult>(std::max(proto->GetMaxInputs(), 0));
    case 16: return proto->IsCapability16Supported() ? FF_SUPPORTED : FF_UNSUPPORTED;
    default: return FF_UNSUPPORTED;
  }
}

FFResult enableCapability(CFFGLPlugin* instance, std::uint32_t number) {
  if (number != 16 || !instance->IsCapability16Supported()) return FF_FAIL;
  instance->EnableCapability16();
  return FF_SUCCESS;
}

const ParamElement* findElement(const CFFGLPlugin* target, const ElementPairRecord* pair) {
  if (!target || !pair) return nullptr;
  const ParamRecord* record = target->FindRecord(pair->paramIndex);
  if (!record || pair->elementIndex >= record->elements.size()) return nullptr;
  return &record->elements[pair->elementIndex];
}

FFResult setElementValue(CFFGLPlugin* instance, const ElementValueRecord* value) {
  if (!value) return FF_FAIL;
  ParamRecord* record = instance->FindRecord(value->paramIndex);
  if (!record || value->elementIndex >= record->elements.size()) return FF_FAIL;
  record->elements[value->elementIndex].value = value->value;
  return FF_SUCCESS;
}

FFResult parameterRange(RangeRecord* range) {
  const CFFGLPlugin* proto = obtainPrototype();
  if (!range || !proto) return FF_FAIL;
  const ParamRecord* record = proto->FindRecord(range->index);
  range->minimum = record ? record->rangeMinimum : 0.0f;
  range->maximum = record ? record->rangeMaximum : 1.0f;
  return FF_SUCCESS;
}

FFResult fileExtension(const ElementPairRecord* pair) {
  const CFFGLPlugin* proto = obtainPrototype();
  const ParamRecord* record = proto && pair ? proto->FindRecord(pair->paramIndex) : nullptr;
  if (!record || pair->elementIndex >= record->fileExtensions.size()) return 0;
  return addressResult(record->fileExtensions[pair->elementIndex].c_str());
}

FFResult indexMark(const ElementPairRecord* pair) {
  const CFFGLPlugin* proto = obtainPrototype();
  const ParamRecord* record = proto && pair ? proto->FindRecord(pair->paramIndex) : nullptr;
  if (!record || pair->elementIndex >= record->elementIndexList.size()) return FF_FAIL;
  return record->elementIndexList[pair->elementIndex];
}

// --- Events and texts -------------------------------------------------------

FFResult collectEvents(CFFGLPlugin* instance, EventsRecord* events) {
  if (!events) return FF_FAIL;
  instance->BeforeEventPoll();
  if (!events->events) {
    events->count = static_cast<std::uint32_t>(std::count_if(
        instance->Records().begin(), instance->Records().end(),
        [](const ParamRecord& record) { return record.pendingEvents != 0; }));
    return FF_SUCCESS;
  }
  const std::uint32_t capacity = events->count;
  std::uint32_t written = 0;
  // Records sit at the position of their index.
  for (std::uint32_t index = 0; index < instance->GetNumParams() && written < capacity; ++index) {
    ParamRecord* record = instance->FindRecord(index);
    if (!record || record->pendingEvents == 0) continue;
    events->events[written].paramIndex = record->index;
    events->events[written].flags = record->pendingEvents;
    record->pendingEvents = 0;
    ++written;
  }
  events->count = written;
  return FF_SUCCESS;
}

// No terminator is added: a text as long as the buffer fills it exactly.
void copyToHostBuffer(const std::string& text, const StringBufferRecord& target) {
  std::memcpy(target.buffer, text.data(), std::min<std::size_t>(text.size(), target.bufferSize));
}

bool hostBufferUsable(const StringBufferRecord* target) {
  return target && target->buffer && target->bufferSize > 0;
}

FFResult parameterGroup(const StringBufferRecord* target) {
  const CFFGLPlugin* proto = obtainPrototype();
  if (!proto || !hostBufferUsable(target)) return FF_FAIL;
  if (const ParamRecord* record = proto->FindRecord(target->index)) copyToHostBuffer(record->group, *target);
  return FF_SUCCESS;
}

FFResult parameterDisplayName(const CFFGLPlugin* instance, const StringBufferRecord* target) {
  if (!hostBufferUsable(target)) return FF_FAIL;
  if (const ParamRecord* record = instance->FindRecord(target->index)) {
    copyToHostBuffer(record->displayName, *target);
  }
  return FF_SUCCESS;
}

FFResult thumbnail(ThumbnailRecord* record) {
  if (!record) return FF_FAIL;
  // No thumbnail is registered.
  record->width = 0;
  record->height = 0;
  return FF_FAIL;
}

// --- The code table ---------------------------------------------------------

// Codes that need no instance.
bool dispatchLibraryCode(std::uint32_t code, std::uint64_t input, FFResult& result) {
  const PluginRegistration* registration = processRegistration();
  switch (code) {
    case FF_GET_INFO: result = addressResult(registration ? registration->info() : nullptr); return true;
    case FF_GET_EXTENDED_INFO:
      result = addressResult(registration ? registration->extendedInfo() : nullptr);
      return true;
    case FF_DEINITIALISE: result = destroyPrototype(); return true;
    case FF_INITIALISE_V2: result = ensurePrototype(); return true;
    case FF_INSTANTIATE_GL: result = createInstance(recordFrom<const HostViewport>(input)); return true;
    case FF_GET_THUMBNAIL: result = thumbnail(recordFrom<ThumbnailRecord>(input)); return true;
    default: return false;
  }
}

// Codes answered by the prototype, or by the named instance where one may be given.
bool dispatchQueryCode(std::uint32_t code, std::uint64_t input, CFFGLPlugin* instance, FFResult& result) {
  const std::uint32_t index = lowWord(input);
  const auto* pair = recordFrom<const ElementPairRecord>(input);
  switch (code) {
    case FF_GET_NUM_PARAMETERS: {
      const CFFGLPlugin* proto = obtainPrototype();
      result = proto ? proto->GetNumParams() : FF_FAIL;
      return true;
    }
    case FF_GET_PARAMETER_NAME: {
      const CFFGLPlugin* proto = obtainPrototype();
      const ParamRecord* record = proto ? proto->FindRecord(index) : nullptr;
      result = record ? addressResult(record->name.c_str()) : 0;
      return true;
    }
    case FF_GET_PARAMETER_DEFAULT: result = parameterDefault(index); return true;
    case FF_GET_PLUGIN_CAPS: result = capability(index); return true;
    case FF_GET_PARAMETER_TYPE:
    case FF_GET_PARAMETER_USAGE:
    case FF_GET_NUM_PARAMETER_ELEMENTS:
    case FF_GET_PARAM_VISIBILITY: {
      const bool withInstance = code == FF_GET_NUM_PARAMETER_ELEMENTS || code == FF_GET_PARAM_VISIBILITY;
      const CFFGLPlugin* target = withInstance ? instanceOrPrototype(instance) : obtainPrototype();
      const ParamRecord* record = target ? target->FindRecord(index) : nullptr;
      if (!record) {
        result = FF_FAIL;
      } else if (code == FF_GET_PARAMETER_TYPE) {
        result = record->type;
      } else if (code == FF_GET_PARAMETER_USAGE) {
        result = record->usage;
      } else if (code == FF_GET_NUM_PARAMETER_ELEMENTS) {
        result = record->elements.size();
      } else {
        result = record->visible ? FF_TRUE : FF_FALSE;
      }
      return true;
    }
    case FF_GET_PLUGIN_SHORT_NAME: {
      CFFGLPlugin* proto = obtainPrototype();
      result = proto ? addressResult(proto->QueryPrototypeText()) : 0;
      return true;
    }
    case FF_GET_PARAM_ELEMENT_NAME: {
      const ParamElement* element = findElement(instanceOrPrototype(instance), pair);
      result = element ? addressResult(element->name.c_str()) : 0;
      return true;
    }
    case FF_GET_PARAM_ELEMENT_DEFAULT: {
      const ParamElement* element = findElement(instanceOrPrototype(instance), pair);
      result = element ? floatResult(element->value) : FF_FAIL;
      return true;
    }
    case FF_GET_RANGE: result = parameterRange(recordFrom<RangeRecord>(input)); return true;
    case FF_GET_NUM_FILE_PARAMETER_EXTENSIONS: {
      const CFFGLPlugin* proto = obtainPrototype();
      const ParamRecord* record = proto ? proto->FindRecord(index) : nullptr;
      result = !proto ? FF_FAIL : record ? record->fileExtensions.size() : 0;
      return true;
    }
    case FF_GET_FILE_PARAMETER_EXTENSION: result = fileExtension(pair); return true;
    case FF_GET_NUM_PARAM_ELEMENT_INDEX: {
      const CFFGLPlugin* proto = obtainPrototype();
      const ParamRecord* record = proto ? proto->FindRecord(index) : nullptr;
      result = record ? record->elementIndexList.size() : 0;
      return true;
    }
    case FF_GET_PARAM_ELEMENT_INDEX: result = indexMark(pair); return true;
    case FF_GET_PARAM_GROUP: result = parameterGroup(recordFrom<const StringBufferRecord>(input)); return true;
    default: return false;
  }
}

// Codes bound to one instance; the caller has checked that the handle is set.
FFResult dispatchInstanceCode(std::uint32_t code, std::uint64_t input, CFFGLPlugin* instance) {
  const std::uint32_t value = lowWord(input);
  switch (code) {
    case FF_GET_PARAMETER_DISPLAY: return instance->FormatParamDisplay(value);
    case FF_SET_PARAMETER: return setParameter(instance, recordFrom<const ParamValueRecord>(input));
    case FF_GET_PARAMETER: return getParameter(instance, value);
    case FF_GET_INPUT_STATUS: return instance->GetInputState(value);
    case FF_PROCESS_OPENGL: return processFrame(instance, recordFrom<const FrameInput>(input));
    case FF_DEINSTANTIATE_GL: return destroyInstance(instance);
    case FF_SET_TIME: {
      const auto* seconds = recordFrom<const double>(input);
      return seconds ? instance->SetHostTime(*seconds) : FF_FAIL;
    }
    case FF_CONNECT: return connect(instance);
    case FF_DISCONNECT: return disconnect(instance);
    case FF_RESIZE: {
      const auto* viewport = recordFrom<const HostViewport>(input);
      return viewport ? instance->ResizeViewport(*viewport) : FF_FAIL;
    }
    case FF_SET_PARAM_ELEMENT_VALUE: return setElementValue(instance, recordFrom<const ElementValueRecord>(input));
    case FF_SET_BEATINFO: {
      const auto* beat = recordFrom<const BeatRecord>(input);
      if (!beat) return FF_FAIL;
      instance->SetBeat(beat->bpm, beat->barPhase);
      return FF_SUCCESS;
    }
    case FF_SET_HOSTINFO: {
      const auto* identity = recordFrom<const HostIdentityRecord>(input);
      if (!identity) return FF_FAIL;
      instance->SetHostIdentity(identity->name ? identity->name : kEmptyText,
                                identity->version ? identity->version : kEmptyText);
      return FF_SUCCESS;
    }
    case FF_SET_SAMPLERATE: instance->SetAudioSampleRate(value); return FF_SUCCESS;
    case FF_GET_PARAM_EVENTS: return collectEvents(instance, recordFrom<EventsRecord>(input));
    case FF_ENABLE_PLUGIN_CAP: return enableCapability(instance, value);
    case FF_GET_PARAM_DISPLAY_NAME:
      return parameterDisplayName(instance, recordFrom<const StringBufferRecord>(input));
    default: return FF_FAIL;
  }
}

bool isInstanceCode(std::uint32_t code) {
  switch (code) {
    case FF_GET_PARAMETER_DISPLAY:
    case FF_SET_PARAMETER:
    case FF_GET_PARAMETER:
    case FF_GET_INPUT_STATUS:
    case FF_PROCESS_OPENGL:
    case FF_DEINSTANTIATE_GL:
    case FF_SET_TIME:
    case FF_CONNECT:
    case FF_DISCONNECT:
    case FF_RESIZE:
    case FF_SET_PARAM_ELEMENT_VALUE:
    case FF_SET_BEATINFO:
    case FF_SET_HOSTINFO:
    case FF_SET_SAMPLERATE:
    case FF_GET_PARAM_EVENTS:
    case FF_ENABLE_PLUGIN_CAP:
    case FF_GET_PARAM_DISPLAY_NAME:
      return true;
    default:
      return false;
  }
}

// Codes whose failure must read as 0: an address (a host would follow any
// other value) or a count (a host would loop over it).
bool answersZeroOnFailure(std::uint32_t code) {
  return code == FF_GET_PARAMETER_NAME || code == FF_GET_PARAM_ELEMENT_NAME ||
         code == FF_GET_FILE_PARAMETER_EXTENSION || code == FF_GET_INFO || code == FF_GET_EXTENDED_INFO ||
         code == FF_GET_PLUGIN_SHORT_NAME || code == FF_GET_NUM_PARAM_ELEMENT_INDEX;
}

FFResult dispatch(std::uint32_t code, std::uint64_t input, CFFGLPlugin* instance) {
  FFResult result = FF_FAIL;
  if (dispatchLibraryCode(code, input, result)) return result;
  if (dispatchQueryCode(code, input, instance, result)) return result;
  if (!isInstanceCode(code) || !instance) return FF_FAIL;
  return dispatchInstanceCode(code, input, instance);
}

}  // namespace

extern "C" FFResult plugMain(std::uint32_t functionCode, std::uint64_t input, void* instance) {
  // Nothing may unwind into the host.
  try {
    return dispatch(functionCode, input, static_cast<CFFGLPlugin*>(instance));
  } catch (...) {
    return answersZeroOnFailure(functionCode) ? 0 : FF_FAIL;
  }
}

extern "C" void SetLogCallback(LogCallbackFn callback) { storedLogCallback = callback; }

LogCallbackFn hostLogCallback() { return storedLogCallback; }
