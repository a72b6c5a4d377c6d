/*
 * Builds and edits the parameter list that the host reads. The Register calls append records
 * through appendRecord, fill in what their kind of parameter needs and leave the other fields at
 * the ParamRecord defaults. The setters then find a record by index and change it in place. Some
 * of them also mark the change in pendingEvents, a set of bits that this code only ever adds to.
 */
#include "host/CFFGLPluginManager.h"

#include <algorithm>

CFFGLPluginManager::CFFGLPluginManager(bool capability16Supported) : capability16Supported(capability16Supported) {}

// Searches from the front, so the first record wins if two share an index. The pointer refers into
// the vector, and a later registration can leave it dangling.
const ParamRecord* CFFGLPluginManager::FindRecord(std::uint32_t index) const {
  for (const ParamRecord& record : params) {
    if (record.index == index) return &record;
  }
  return nullptr;
}

ParamRecord* CFFGLPluginManager::FindRecord(std::uint32_t index) {
  // Reuses the const search; casting const away is sound because this overload runs on a non-const
  // object.
  return const_cast<ParamRecord*>(static_cast<const CFFGLPluginManager*>(this)->FindRecord(index));
}

// The reference lasts only until the next append, since emplace_back may move the records to new
// storage. Callers finish filling the record before registering another.
ParamRecord& CFFGLPluginManager::appendRecord(std::uint32_t index, const std::string& name, std::uint32_t type) {
  ParamRecord& record = params.emplace_back();
  record.index = index;
  record.name = name;
  record.type = type;
  return record;
}

void CFFGLPluginManager::RegisterFloatRecord(std::uint32_t index, const std::string& name, std::uint32_t type,
                                             float value) {
  ParamRecord& record = appendRecord(index, name, type);
  // A standard float is a 0..1 slider for the host; other float kinds keep
  // their value (colour components, integers, events).
  record.defaultValue = type == FF_TYPE_STANDARD ? std::clamp(value, 0.0f, 1.0f) : value;
  // One unnamed element with value 0 is created, so element 0 is valid for SetParamElementInfo and
  // SetParamElementValue.
  record.elements.resize(1);
}

// The elements start unnamed with value 0; SetParamElementInfo fills them in afterwards. With an
// elementCount of 4, elements 0 to 3 can be filled, and a call for element 4 is ignored.
void CFFGLPluginManager::RegisterOptionRecord(std::uint32_t index, const std::string& name, std::uint32_t elementCount,
                                              float defaultValue) {
  ParamRecord& record = appendRecord(index, name, FF_TYPE_OPTION);
  record.defaultValue = defaultValue;
  record.elements.resize(elementCount);
}

void CFFGLPluginManager::RegisterTextRecord(std::uint32_t index, const std::string& name, std::uint32_t type,
                                            const std::string& defaultText) {
  ParamRecord& record = appendRecord(index, name, type);
  record.defaultText = defaultText;
  record.elements.resize(1);
}

// Unlike a text record, a file record gets no elements, so the element setters have no effect on
// it.
void CFFGLPluginManager::RegisterFileRecord(std::uint32_t index, const std::string& name,
                                            const std::vector<std::string>& extensions,
                                            const std::string& defaultText) {
  ParamRecord& record = appendRecord(index, name, FF_TYPE_FILE);
  record.defaultText = defaultText;
  record.fileExtensions = extensions;
}

void CFFGLPluginManager::RegisterBufferRecord(std::uint32_t index, const std::string& name, std::uint32_t elementCount,
                                              std::uint32_t usage) {
  ParamRecord& record = appendRecord(index, name, FF_TYPE_BUFFER);
  record.usage = usage;
  record.elements.resize(elementCount);
}

void CFFGLPluginManager::RegisterBoolRecord(std::uint32_t index, const std::string& name, std::uint32_t type,
                                            bool value) {
  ParamRecord& record = appendRecord(index, name, type);
  // The host interface carries non-text values as floats, so true becomes 1 and false becomes 0.
  record.defaultValue = value ? 1.0f : 0.0f;
}

void CFFGLPluginManager::SetParamElementInfo(std::uint32_t index, std::uint32_t element, const std::string& name,
                                             float value) {
  ParamRecord* record = FindRecord(index);
  if (!record || element >= record->elements.size()) return;
  record->elements[element].name = name;
  record->elements[element].value = value;
}

void CFFGLPluginManager::SetParamElementValue(std::uint32_t index, std::uint32_t element, float value) {
  ParamRecord* record = FindRecord(index);
  if (!record || element >= record->elements.size()) return;
  record->elements[element].value = value;
}

void CFFGLPluginManager::SetParamRange(std::uint32_t index, float minimum, float maximum) {
  ParamRecord* record = FindRecord(index);
  if (!record) return;
  record->rangeMinimum = minimum;
  record->rangeMaximum = maximum;
}

// The old state is compared before it is overwritten, so setting the same visibility twice raises
// no second event. With raiseEvent false the change is stored silently.
void CFFGLPluginManager::SetParamVisibility(std::uint32_t index, bool visible, bool raiseEvent) {
  ParamRecord* record = FindRecord(index);
  if (!record) return;
  const bool changed = record->visible != visible;
  record->visible = visible;
  if (raiseEvent && changed) record->pendingEvents |= FF_EVENT_FLAG_VISIBILITY;
}

void CFFGLPluginManager::SetParamDisplayName(std::uint32_t index, const std::string& displayName, bool raiseEvent) {
  ParamRecord* record = FindRecord(index);
  if (!record) return;
  const bool changed = record->displayName != displayName;
  record->displayName = displayName;
  if (raiseEvent && changed) record->pendingEvents |= FF_EVENT_FLAG_DISPLAY_NAME;
}

void CFFGLPluginManager::SetParamGroup(std::uint32_t index, const std::string& group) {
  if (ParamRecord* record = FindRecord(index)) record->group = group;
}

// Swaps the whole choice list of an option parameter. Another parameter type, or names and values
// of different lengths, leaves the record untouched. The default value is kept as registered.
void CFFGLPluginManager::ReplaceOptionElements(std::uint32_t index, const std::vector<std::string>& names,
                                               const std::vector<float>& values, bool raiseEvent) {
  ParamRecord* record = FindRecord(index);
  if (!record || record->type != FF_TYPE_OPTION || names.size() != values.size()) return;
  record->elements.resize(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    record->elements[i].name = names[i];
    record->elements[i].value = values[i];
  }
  // There is no comparison with the old list here, so even an identical list raises the event.
  if (raiseEvent) record->pendingEvents |= FF_EVENT_FLAG_ELEMENTS;
}

void CFFGLPluginManager::RaiseParamEvents(std::uint32_t index, std::uint64_t eventBits) {
  // The bits are OR-ed in, so earlier events survive: a pending visibility change (1) plus new
  // elements (8) gives 9.
  if (ParamRecord* record = FindRecord(index)) record->pendingEvents |= eventBits;
}
