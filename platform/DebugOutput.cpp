#include "platform/DebugOutput.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace platform {

void writeDebuggerOutput(const char* text) {
#if defined(_WIN32)
  OutputDebugStringA(text);
#else
  (void)text;  // No debugger output channel here; standard output carries the log.
#endif
}

}  // namespace platform
