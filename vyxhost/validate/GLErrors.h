#pragma once
// The GL errors a call left behind, as a check reports them.
#include <string>

namespace vyxhost::validate {

// Every GL error flag that is set, e.g. "GL error 0x0502 left set" or
// "GL error 0x0502, 0x0501 left set"; empty when none is. Reads them all, so
// the next call starts clean.
std::string takeGLErrors();

}  // namespace vyxhost::validate
