#pragma once
// Numbers as the checks write them in their reports.
#include <string>

namespace vyxhost::validate {

// "%g" of a float, with nan and inf spelt as such.
std::string floatText(double value);

}  // namespace vyxhost::validate
