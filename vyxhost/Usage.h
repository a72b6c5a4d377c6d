#pragma once
#include <string>

namespace vyxhost {

// The text `vyxhost --help` prints.
std::string usageText();

}  // namespace vyxhost
