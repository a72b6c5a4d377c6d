#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/PluginLibrary.h"

namespace vyxhost {

// One parameter as a host sees it.
struct ParameterInfo {
  std::uint32_t index = 0;
  std::string name;
  std::string displayName;
  std::uint32_t type = 0;
  float minimum = 0.0f;
  float maximum = 1.0f;
  float defaultValue = 0.0f;
  std::string defaultText;                // text and file parameters
  std::vector<std::string> optionLabels;  // option parameters: one per option, in index order
  bool visible = true;
};

struct PluginDescription {
  std::string uniqueId;
  std::string name;
  std::uint32_t apiMajor = 0;
  std::uint32_t apiMinor = 0;
  std::uint32_t pluginMajor = 0;
  std::uint32_t pluginMinor = 0;
  std::uint32_t pluginType = 0;
  std::vector<ParameterInfo> parameters;
};

// Reads what a host reads before it shows a plug-in: the information records
// (codes 0, 13) and every parameter (codes 4, 5, 6, 15, 31, 35, 41, 45, and
// 51, which needs `instance`). False with `error` when a record is missing.
bool describePlugin(const hostkit::PluginLibrary& library, hostkit::PluginInstance instance,
                    PluginDescription& description, std::string& error);

// "standard", "option", "text", … for a type code.
std::string parameterTypeName(std::uint32_t type);
bool isTextType(std::uint32_t type);
// "effect", "source" or "mixer".
std::string pluginTypeName(std::uint32_t type);

}  // namespace vyxhost
