#pragma once
#include <string>

#include "host/HostRecords.h"
#include "host/PluginInfo.h"

class CFFGLPlugin;

// Creates a fully constructed instance, stores it in the slot and answers
// FF_SUCCESS; it serves both the prototype and every instance.
using PluginFactoryFn = FFResult (*)(CFFGLPlugin** slot);
using PluginCallbackFn = FFResult (*)();

struct PluginRegistrationData {
  PluginFactoryFn factory = nullptr;
  const char* uniqueId = "";
  const char* name = "";
  std::uint32_t apiMajorVersion = 2;
  std::uint32_t apiMinorVersion = 1;
  std::uint32_t pluginMajorVersion = 1;
  std::uint32_t pluginMinorVersion = 0;
  std::uint32_t pluginType = 0;
  const char* description = "";
  const char* about = "";
  std::uint32_t extendedDataSize = 0;
  const void* extendedData = nullptr;
  PluginCallbackFn initialise = nullptr;
  PluginCallbackFn deinitialise = nullptr;
};

// The plug-in's identity and factory. Exactly one exists per library, built
// during static initialisation; its constructor publishes it as the process
// registration that plugMain reads. The host reads the first 72 bytes
// directly, so the information block must stay the first member.
class PluginRegistration {
 public:
  explicit PluginRegistration(const PluginRegistrationData& data);
  ~PluginRegistration();
  PluginRegistration(const PluginRegistration&) = delete;
  PluginRegistration& operator=(const PluginRegistration&) = delete;

  const PluginInfoRecord* info() const { return &block.info; }
  const PluginExtendedInfoRecord* extendedInfo() const { return &block.extended; }
  PluginFactoryFn factory() const { return createInstance; }
  PluginCallbackFn initialiseCallback() const { return initialise; }
  PluginCallbackFn deinitialiseCallback() const { return deinitialise; }

 private:
  PluginInfoBlock block{};
  std::string aboutText;
  std::string descriptionText;
  PluginFactoryFn createInstance = nullptr;
  PluginCallbackFn initialise = nullptr;
  PluginCallbackFn deinitialise = nullptr;
};

// The registration built while the library loaded, or null before that.
const PluginRegistration* processRegistration();

// The factory of a plug-in class: `FactoryFor<IMAG_GlowFigures>`.
template <class PluginClass>
FFResult FactoryFor(CFFGLPlugin** slot) {
  *slot = new PluginClass();
  return FF_SUCCESS;
}
