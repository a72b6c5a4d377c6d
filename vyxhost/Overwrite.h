#pragma once
#include <string>

namespace vyxhost {

// What to do with an output that exists already: refuse unless told (-y),
// or refuse whatever else is said (-n), as ffmpeg does without a terminal.
enum class Overwrite { RefuseUnlessAsked, Replace, Never };

// The one line that says `path` exists and was kept (empty for Replace), the
// same whether the render stops before its first frame or finds the file
// appeared while it ran.
std::string keptOutputMessage(const std::string& path, Overwrite overwrite);

}  // namespace vyxhost
