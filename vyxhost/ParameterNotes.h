#pragma once
// One line on what each parameter does to the picture, for the plug-ins
// vyxhost knows (the interface carries no such text). Keyed by the plug-in's
// unique ID and the parameter's name.
#include <string>

namespace vyxhost {

// The note, or an empty text for a parameter or plug-in without one.
std::string parameterNote(const std::string& pluginId, const std::string& parameterName);

}  // namespace vyxhost
