#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/HostRecords.h"

struct ParamElement {
  std::string name;
  float value = 0.0f;
};

// What the host sees of one parameter. Every instance and the prototype keep
// their own list; a record's index is its position in that list.
struct ParamRecord {
  std::uint32_t index = 0;
  std::string name;
  std::string displayName;
  std::uint32_t type = FF_TYPE_STANDARD;
  std::vector<ParamElement> elements;
  std::vector<std::uint32_t> elementIndexList;
  std::uint32_t usage = 0;
  bool visible = true;
  float rangeMinimum = 0.0f;
  float rangeMaximum = 1.0f;
  float defaultValue = 0.0f;
  std::string defaultText;
  std::vector<std::string> fileExtensions;
  std::uint64_t pendingEvents = 0;
  std::string group;
};

// Text and file parameters carry text through the host interface; all
// others carry a float.
inline bool isTextType(std::uint32_t type) { return type == FF_TYPE_TEXT || type == FF_TYPE_FILE; }

// The usage number of buffer parameters filled from an audio spectrum.
constexpr std::uint32_t kParamUsageFFT = 1;
