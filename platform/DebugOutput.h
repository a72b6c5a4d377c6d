#pragma once
namespace platform {

// Hands a text to the debugger's output window where the platform has one;
// does nothing elsewhere.
void writeDebuggerOutput(const char* text);

}  // namespace platform
