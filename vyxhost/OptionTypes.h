#pragma once
#include <string>

#include "vyxhost/CommandLine.h"

namespace vyxhost {

// How help names a type: "whole number", "size WxH", ...
std::string optionTypeName(OptionType type);

// The value's name in help when an option gives none of its own: "N", "PATH", ...
std::string defaultValueName(OptionType type);

// "--frames N", "--pot": the option as a user types it.
std::string optionWithValue(const OptionSpec& spec);

}  // namespace vyxhost
