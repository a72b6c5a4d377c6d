#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vyxhost/Failure.h"
#include "vyxhost/PluginDescription.h"

namespace vyxhost {

// A value ready to send with code 8: a float, or a text for text and file parameters.
struct ParameterSetting {
  std::uint32_t index = 0;
  bool isText = false;
  float value = 0.0f;
  std::string text;
};

// Finds a parameter by its name, its display name or its index, exactly first
// and then ignoring letter case (when that leaves one candidate).
const ParameterInfo* findParameter(const std::vector<ParameterInfo>& parameters, const std::string& key,
                                   std::string& error);

// Turns a value given as text into a setting: an option by its label or its
// index; a number within the parameter's range; a boolean as 0/1, true/false
// or on/off; any text for text and file parameters.
bool settingFromText(const ParameterInfo& parameter, const std::string& text, ParameterSetting& setting,
                     std::string& error);
// The same for a number (as a preset file holds it).
bool settingFromNumber(const ParameterInfo& parameter, double number, ParameterSetting& setting, std::string& error);

// "NAME=VALUE" as given to --set, resolved against `parameters`.
bool resolveSetArgument(const std::vector<ParameterInfo>& parameters, const std::string& argument,
                        ParameterSetting& setting, Failure& failure);

}  // namespace vyxhost
