#pragma once
#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "vyxhost/Failure.h"
#include "vyxhost/ValueParsing.h"

namespace vyxhost {

// Readers of one option's value by its type, with the type's message for a
// bad one (status kExitBadArguments), so options of a type are refused alike
// in every command. `name` is the long name without "--".

constexpr long kNoLargest = LONG_MAX;

// "--frames expects a whole number of at least 1, not "x"", or "from 0 to 63" with a largest.
bool readWholeNumber(const std::string& name, const std::string& text, long smallest, long largest, long& value,
                     Failure& failure);
// "--bpm: "fast" is not a number", as a parameter's value is refused.
bool readNumber(const std::string& name, const std::string& text, double& value, Failure& failure);
bool readSize(const std::string& name, const std::string& text, Size& size, Failure& failure);
bool readTimePoint(const std::string& name, const std::string& text, double& seconds, Failure& failure);
bool readColour(const std::string& name, const std::string& text, std::array<std::uint8_t, 3>& colour,
                Failure& failure);

}  // namespace vyxhost
