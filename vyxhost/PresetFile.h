#pragma once
#include <string>
#include <vector>

#include "vyxhost/Failure.h"
#include "vyxhost/ParameterArguments.h"

namespace vyxhost {

// Reads a preset: a JSON object of parameter → value, where a parameter is
// named as for --set and a value is a number, an option label, a text or
// true/false. Every entry is checked as --set checks it. The document that
// `vyxhost probe --json` prints is read as a preset of its values.
bool readPresetFile(const std::string& path, const std::vector<ParameterInfo>& parameters,
                    std::vector<ParameterSetting>& settings, Failure& failure);

}  // namespace vyxhost
