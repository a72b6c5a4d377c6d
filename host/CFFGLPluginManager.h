#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/ParamRecord.h"

// Base of every instance and of the prototype: the parameter registry the
// host reads, and what the plug-in answers to capability queries. Records are
// only appended by the plug-in's constructor; afterwards only their mutable
// parts (display name, visibility, group, elements, pending events) change.
// Operations on an unknown index do nothing.
class CFFGLPluginManager {
 public:
  explicit CFFGLPluginManager(bool capability16Supported);
  virtual ~CFFGLPluginManager() = default;

  // Registry look-up: the record whose index equals `index`, or null.
  const ParamRecord* FindRecord(std::uint32_t index) const;
  ParamRecord* FindRecord(std::uint32_t index);
  std::uint32_t GetNumParams() const { return static_cast<std::uint32_t>(params.size()); }
  const std::vector<ParamRecord>& Records() const { return params; }

  // Record creation, one per registered parameter, in index order.
  void RegisterFloatRecord(std::uint32_t index, const std::string& name, std::uint32_t type, float value);
  void RegisterOptionRecord(std::uint32_t index, const std::string& name, std::uint32_t elementCount,
                            float defaultValue);
  void RegisterTextRecord(std::uint32_t index, const std::string& name, std::uint32_t type,
                          const std::string& defaultText);
  void RegisterFileRecord(std::uint32_t index, const std::string& name, const std::vector<std::string>& extensions,
                          const std::string& defaultText);
  void RegisterBufferRecord(std::uint32_t index, const std::string& name, std::uint32_t elementCount,
                            std::uint32_t usage);
  void RegisterBoolRecord(std::uint32_t index, const std::string& name, std::uint32_t type, bool value);

  // Changes to existing records.
  void SetParamElementInfo(std::uint32_t index, std::uint32_t element, const std::string& name, float value);
  void SetParamElementValue(std::uint32_t index, std::uint32_t element, float value);
  void SetParamRange(std::uint32_t index, float minimum, float maximum);
  void SetParamVisibility(std::uint32_t index, bool visible, bool raiseEvent);
  void SetParamDisplayName(std::uint32_t index, const std::string& displayName, bool raiseEvent);
  void SetParamGroup(std::uint32_t index, const std::string& group);
  void ReplaceOptionElements(std::uint32_t index, const std::vector<std::string>& names,
                             const std::vector<float>& values, bool raiseEvent);
  void RaiseParamEvents(std::uint32_t index, std::uint64_t eventBits);

  void SetMinInputs(int count) { minInputs = count; }
  void SetMaxInputs(int count) { maxInputs = count; }
  int GetMinInputs() const { return minInputs; }
  int GetMaxInputs() const { return maxInputs; }
  bool IsTimeSupported() const { return timeSupported; }
  bool IsCapability16Supported() const { return capability16Supported; }
  std::uint32_t IsCapability16Enabled() const { return capability16Enabled; }
  void EnableCapability16() { capability16Enabled = 1; }

 private:
  ParamRecord& appendRecord(std::uint32_t index, const std::string& name, std::uint32_t type);

  std::vector<ParamRecord> params;
  int minInputs = 0;
  int maxInputs = 0;
  bool timeSupported = true;
  bool capability16Supported;
  std::uint32_t capability16Enabled = 0;
};
