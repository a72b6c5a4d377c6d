#pragma once
// Values a careless or hostile host may send for a parameter.
#include <random>
#include <vector>

#include "vyxhost/PluginDescription.h"

namespace vyxhost::validate {

// NaN, the infinities, denormals, -1e30 and 1e30, the ends of the range and
// values just outside it; for option parameters also fractional, negative and
// out-of-range indices.
std::vector<float> hostileValues(const ParameterInfo& parameter);

// A value inside the parameter's range (an option's whole index for options).
float ordinaryValue(const ParameterInfo& parameter, std::mt19937_64& random);

// Mostly ordinary values, now and then a hostile one.
float mixedValue(const ParameterInfo& parameter, std::mt19937_64& random);

// Texts for text and file parameters: empty, long, odd bytes, a null pointer.
std::vector<const char*> hostileTexts();

// The parameters a float value can be sent to (not text, file or buffer).
bool takesFloat(const ParameterInfo& parameter);

}  // namespace vyxhost::validate
