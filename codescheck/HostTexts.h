#pragma once
// Reading the texts a plug-in answers, without trusting it: a text answered by
// address is read only up to a limit, and a text copied into a host buffer is
// caught writing outside that buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "codescheck/PluginCalls.h"
#include "codescheck/Report.h"

namespace codescheck {

// Longer than any name or extension a host would show; a text without a
// terminator this far in is taken as unterminated.
constexpr std::size_t kTextLimit = 1024;

struct AddressedText {
  bool present = false;     // a non-null address (not the failure word)
  bool terminated = false;  // a NUL within kTextLimit bytes
  std::string text;         // up to the NUL or the limit
};

// The text at the address a code answered.
AddressedText textAt(FFResult result);
AddressedText textAt(const char* address);

struct BufferedText {
  FFResult result = FF_FAIL;
  std::string text;               // the bytes the plug-in wrote, up to a NUL it wrote
  bool wroteOutside = false;      // a byte past the buffer's end changed
  bool leftNoTerminator = false;  // filled the buffer without a NUL: a zero-filled host buffer holds no text end
  bool wroteScattered = false;    // the written bytes are not one run from the start
};

// Calls a string-buffer code (50 or 51) for the parameter with a buffer of
// `bufferSize` bytes followed by a guard zone. The call is made twice, with
// the buffer and guard filled with two different canaries: a byte that kept
// its canary both times was not written.
BufferedText textIntoBuffer(const PluginCalls& calls, std::uint32_t code, std::uint32_t index, std::uint32_t bufferSize,
                            void* instance = nullptr);

// Asks a string-buffer code for the parameter's text twice, with room for any
// text and with a buffer shorter than most texts (which must cut it at the
// buffer's end). Reports the text under `key`, and a FAIL for a write outside
// either buffer or a roomy buffer left without the text's end.
void reportTextIntoBuffers(const PluginCalls& calls, std::uint32_t code, std::uint32_t index, void* instance,
                           const std::string& key, Report& report);

}  // namespace codescheck
