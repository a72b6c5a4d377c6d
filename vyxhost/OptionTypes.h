#pragma once
#include <string>

#include "vyxhost/CommandLine.h"

namespace vyxhost {

// How help names a type: "whole number", "size WxH", ...
std::string optionTypeName(OptionType type);

// The value's name in help when an option gives none of its own: "N", "PATH", ...
std::string defaultValueName(OptionType type);

// What a value of the type looks like, for the message about a bad one:
// "WIDTHxHEIGHT (e.g. 1280x720)"; empty for types without a single form.
std::string expectedValue(OptionType type);

// "--frames N", "--pot": the option as a user types it.
std::string optionWithValue(const OptionSpec& spec);

}  // namespace vyxhost
