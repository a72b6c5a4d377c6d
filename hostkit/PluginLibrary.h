#pragma once
// The host side of plugMain: loads a plug-in module the way a VJ host does and
// wraps every function code in a thin typed call. Wrappers build the record,
// call, and hand back the raw result or the value it encodes; they judge
// nothing, so tests see exactly what the plug-in answered.
#include <cstdint>
#include <memory>
#include <string>

#include "host/HostRecords.h"
#include "host/PluginInfo.h"

namespace hostkit {

// An instance handle as code 18 answers it. Plain data on purpose: the host
// ends an instance explicitly (code 19) while its GL context is current.
struct PluginInstance {
  void* handle = nullptr;
  explicit operator bool() const { return handle != nullptr; }
};

// Decoding of 64-bit answers.
inline bool isFailure(FFResult result) { return result == FF_FAIL; }
float floatFromResult(FFResult result);
// A text or record address; null for a null answer and for the failure word.
const char* textFromResult(FFResult result);
// The 16-byte display buffer of code 7 as a text (it may lack a terminator).
std::string displayTextFromResult(FFResult result);

class PluginLibrary {
 public:
  // dlopen(RTLD_NOW | RTLD_LOCAL) and look up plugMain and SetLogCallback.
  // On failure answers null and says why in `error`.
  static std::unique_ptr<PluginLibrary> open(const std::string& path, std::string* error = nullptr);
  ~PluginLibrary();  // dlclose
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  FFResult call(std::uint32_t code, std::uint64_t input, void* instance) const;
  void setLogCallback(LogCallbackFn callback) const;

  // Library (codes 0, 2, 13, 34)
  const PluginInfoRecord* info() const;
  const PluginExtendedInfoRecord* extendedInfo() const;
  FFResult initialise() const;
  FFResult deinitialise() const;

  // Parameter queries answered by the prototype, or by `instance` where the
  // code accepts one (31, 35, 36, 45)
  FFResult parameterCount() const;
  const char* parameterName(std::uint32_t index) const;
  FFResult parameterDefault(std::uint32_t index) const;
  FFResult parameterType(std::uint32_t index) const;
  FFResult parameterUsage(std::uint32_t index) const;
  FFResult elementCount(std::uint32_t index, PluginInstance instance = {}) const;
  const char* elementName(std::uint32_t index, std::uint32_t element, PluginInstance instance = {}) const;
  FFResult elementValue(std::uint32_t index, std::uint32_t element, PluginInstance instance = {}) const;
  FFResult range(std::uint32_t index, float* minimum, float* maximum) const;
  FFResult visibility(std::uint32_t index, PluginInstance instance = {}) const;
  FFResult fileExtensionCount(std::uint32_t index) const;
  const char* fileExtension(std::uint32_t index, std::uint32_t position) const;
  FFResult indexMarkCount(std::uint32_t index) const;
  FFResult indexMark(std::uint32_t index, std::uint32_t position) const;
  FFResult parameterGroup(std::uint32_t index, char* buffer, std::uint32_t bufferSize) const;
  FFResult capability(std::uint32_t capabilityNumber) const;
  FFResult prototypeText() const;
  FFResult thumbnail(ThumbnailRecord* record) const;

  // Instance lifetime (codes 18, 19)
  PluginInstance instantiate(const HostViewport& viewport, FFResult* rawResult = nullptr) const;
  FFResult deinstantiate(PluginInstance& instance) const;  // clears the handle

  // Instance values (codes 7, 8, 9, 37, 46, 51)
  FFResult parameterDisplay(PluginInstance instance, std::uint32_t index) const;
  FFResult setParameterFloat(PluginInstance instance, std::uint32_t index, float value) const;
  FFResult setParameterText(PluginInstance instance, std::uint32_t index, const char* text) const;
  FFResult parameter(PluginInstance instance, std::uint32_t index) const;
  float parameterFloat(PluginInstance instance, std::uint32_t index) const;
  FFResult setElementValue(PluginInstance instance, std::uint32_t index, std::uint32_t element, float value) const;
  FFResult collectEvents(PluginInstance instance, EventsRecord* record) const;
  FFResult parameterDisplayName(PluginInstance instance, std::uint32_t index, char* buffer,
                                std::uint32_t bufferSize) const;

  // Instance host state and frames (codes 16, 17, 20 to 23, 38 to 40, 49)
  FFResult inputStatus(PluginInstance instance, std::uint32_t channel) const;
  FFResult processFrame(PluginInstance instance, const FrameInput* frame) const;
  FFResult setTime(PluginInstance instance, double seconds) const;
  FFResult connect(PluginInstance instance) const;
  FFResult disconnect(PluginInstance instance) const;
  FFResult resize(PluginInstance instance, const HostViewport& viewport) const;
  FFResult setBeat(PluginInstance instance, float bpm, float barPhase) const;
  FFResult setHostIdentity(PluginInstance instance, const char* name, const char* version) const;
  FFResult setSampleRate(PluginInstance instance, std::uint32_t rate) const;
  FFResult enableCapability(PluginInstance instance, std::uint32_t capabilityNumber) const;

 private:
  PluginLibrary() = default;
  FFResult callWith(std::uint32_t code, const void* record, void* instance) const;

  void* module = nullptr;
  PlugMainFn plugMain = nullptr;
  SetLogCallbackFn setLogCallbackFn = nullptr;
};

}  // namespace hostkit
