/*
 * Turns NAME=VALUE arguments and plain numbers into settings for a plug-in's parameters.
 * resolveSetArgument splits the argument, findParameter picks the parameter, and settingFromText
 * reads the value by the parameter's type, passing numeric types on to settingFromNumber for the
 * range check. The inner functions explain a refusal in an error text, which resolveSetArgument
 * puts into a Failure. A setting is fit for use only when true came back, as it may be partly
 * filled after a refusal.
 */
#include "vyxhost/ParameterArguments.h"

#include <cmath>
#include <cstdio>

#include "vyxhost/ValueParsing.h"

namespace vyxhost {

namespace {

// Shortest text that reads back as the same float.
std::string formatNumber(double number) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", number);
  return text;
}

bool isWholeNumber(double number) { return std::floor(number) == number; }

bool optionFromIndex(const ParameterInfo& parameter, double number, ParameterSetting& setting, std::string& error) {
  const double count = static_cast<double>(parameter.optionLabels.size());
  // Checked before the cast: with three labels 0, 1 and 2 pass, while 3, -1 and 1.5 are refused.
  // NaN fails the whole number test, and infinity fails the upper bound.
  if (!isWholeNumber(number) || number < 0 || number >= count) {
    error =
        parameter.name + ": option " + formatNumber(number) + " does not exist (0 to " + formatNumber(count - 1) + ")";
    return false;
  }
  setting.value = static_cast<float>(number);
  return true;
}

bool booleanFromText(const std::string& text, float& value) {
  const std::string key = lowerCaseText(text);
  if (key == "1" || key == "true" || key == "on" || key == "yes") {
    value = 1.0f;
    return true;
  }
  if (key == "0" || key == "false" || key == "off" || key == "no") {
    value = 0.0f;
    return true;
  }
  return false;
}

}  // namespace

// Tries the exact name, then the name without regard to case, then the position in the list, so a
// parameter named "2" is found before position 2 is considered. The pointer returned points into
// the vector, which must outlive it and stay unchanged meanwhile.
const ParameterInfo* findParameter(const std::vector<ParameterInfo>& parameters, const std::string& key,
                                   std::string& error) {
  for (const ParameterInfo& parameter : parameters)
    if (parameter.name == key || parameter.displayName == key) return &parameter;
  const ParameterInfo* match = nullptr;
  int matches = 0;
  const std::string lowerKey = lowerCaseText(key);
  for (const ParameterInfo& parameter : parameters)
    if (lowerCaseText(parameter.name) == lowerKey || lowerCaseText(parameter.displayName) == lowerKey) {
      // A parameter whose name and display name both match counts once, so it is not ambiguous
      // with itself.
      match = &parameter;
      ++matches;
    }
  if (matches == 1) return match;
  if (matches > 1) {
    error = "parameter \"" + key + "\" is ambiguous: give its exact name";
    return nullptr;
  }
  double index = 0;
  // The bounds are tested on the double, because casting a negative or too large one to size_t is
  // undefined.
  if (parseNumber(key, index) && isWholeNumber(index) && index >= 0 && index < parameters.size())
    return &parameters[static_cast<std::size_t>(index)];
  error = "unknown parameter \"" + key + "\" (vyxhost probe lists them)";
  return nullptr;
}

bool settingFromNumber(const ParameterInfo& parameter, double number, ParameterSetting& setting, std::string& error) {
  // Cleared first, so that no text or flag from an earlier use of the setting is left behind.
  setting = {};
  setting.index = parameter.index;
  switch (parameter.type) {
    case FF_TYPE_OPTION: return optionFromIndex(parameter, number, setting, error);
    case FF_TYPE_TEXT:
    case FF_TYPE_FILE:
      setting.isText = true;
      setting.text = formatNumber(number);
      return true;
    case FF_TYPE_BUFFER: error = parameter.name + ": a buffer parameter cannot be set from here"; return false;
    case FF_TYPE_BOOLEAN:
    case FF_TYPE_EVENT:
      if (number != 0.0 && number != 1.0) {
        error = parameter.name + ": expected 0 or 1, not " + formatNumber(number);
        return false;
      }
      setting.value = static_cast<float>(number);
      return true;
    default: break;
  }
  if (parameter.type == FF_TYPE_INTEGER && !isWholeNumber(number)) {
    error = parameter.name + ": expected a whole number, not " + formatNumber(number);
    return false;
  }
  // Compared as the float the plug-in receives, so a range end typed as text
  // ("0.15") is inside the range the plug-in reported as a float.
  const float value = static_cast<float>(number);
  // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
  // refused as well.
  if (!(value >= parameter.minimum && value <= parameter.maximum)) {
    error = parameter.name + ": " + formatNumber(number) + " is outside its range " + formatNumber(parameter.minimum) +
            " to " + formatNumber(parameter.maximum);
    return false;
  }
  setting.value = value;
  return true;
}

bool settingFromText(const ParameterInfo& parameter, const std::string& text, ParameterSetting& setting,
                     std::string& error) {
  setting = {};
  setting.index = parameter.index;
  if (isTextType(parameter.type)) {
    setting.isText = true;
    setting.text = text;
    return true;
  }
  if (parameter.type == FF_TYPE_OPTION) {
    const auto& labels = parameter.optionLabels;
    // The exact pass comes first so that labels differing only in case can each still be chosen.
    for (std::size_t option = 0; option < labels.size(); ++option)
      if (labels[option] == text) {
        setting.value = static_cast<float>(option);
        return true;
      }
    int matches = 0;
    for (std::size_t option = 0; option < labels.size(); ++option)
      if (lowerCaseText(labels[option]) == lowerCaseText(text)) {
        setting.value = static_cast<float>(option);
        ++matches;
      }
    if (matches == 1) return true;
    double index = 0;
    // Labels go before indices: with the labels "1", "2" and "4", the text "2" picks option 1,
    // while "0" matches no label and picks option 0 by its index. A text that fits several labels
    // when case is ignored also ends up here.
    if (parseNumber(text, index)) return optionFromIndex(parameter, index, setting, error);
    std::string known;
    for (const std::string& label : labels) known += (known.empty() ? "\"" : ", \"") + label + "\"";
    error = parameter.name + ": unknown option \"" + text + "\" (options: " + known + ")";
    return false;
  }
  if (parameter.type == FF_TYPE_BOOLEAN || parameter.type == FF_TYPE_EVENT) {
    if (booleanFromText(text, setting.value)) return true;
    error = parameter.name + ": expected 0 or 1, not \"" + text + "\"";
    return false;
  }
  double number = 0;
  if (!parseNumber(text, number)) {
    error = parameter.name + ": \"" + text + "\" is not a number";
    return false;
  }
  return settingFromNumber(parameter, number, setting, error);
}

bool resolveSetArgument(const std::vector<ParameterInfo>& parameters, const std::string& argument,
                        ParameterSetting& setting, Failure& failure) {
  const std::size_t equals = argument.find('=');
  // The first equals sign splits the argument, so "Title=a=b" sets Title to "a=b". The name may
  // not be empty, but the value may, which lets a text parameter be cleared.
  if (equals == std::string::npos || equals == 0)
    return failure.set(kExitBadArguments, "--set expects NAME=VALUE, not \"" + argument + "\"");
  std::string error;
  const ParameterInfo* parameter = findParameter(parameters, argument.substr(0, equals), error);
  if (!parameter) return failure.set(kExitBadArguments, error);
  if (!settingFromText(*parameter, argument.substr(equals + 1), setting, error))
    return failure.set(kExitBadArguments, error);
  return true;
}

}  // namespace vyxhost
