/*
 * Fetches texts from the plug-in in two ways: by following an answered address for a bounded
 * distance, or by handing over a buffer and working out which bytes were written. For buffers, the
 * code is called twice over different fill bytes and the two areas are compared. The reporting
 * function does this for a roomy and a tight buffer and turns the findings into report lines.
 */
#include "codescheck/HostTexts.h"

#include <cstring>
#include <utility>
#include <vector>

namespace codescheck {

namespace {

constexpr std::size_t kGuardSize = 64;
// The two must differ: a plug-in that writes 0xA5 leaves no trace in the first pass but does in
// the second, where the fill is 0x5A.
constexpr unsigned char kCanaries[2] = {0xA5, 0x5A};
constexpr std::uint32_t kRoomyBuffer = 256;
constexpr std::uint32_t kTightBuffer = 4;

}  // namespace

AddressedText textAt(const char* address) {
  AddressedText answer;
  if (!address) return answer;
  answer.present = true;
  // Stops at the first NUL, so bytes behind a short text aren't read.
  const void* end = std::memchr(address, '\0', kTextLimit);
  answer.terminated = end != nullptr;
  answer.text.assign(address, end ? static_cast<const char*>(end) - address : kTextLimit);
  return answer;
}

AddressedText textAt(FFResult result) {
  // The failure word isn't an address and must be caught before the cast. A zero result becomes
  // null and is handled by the other overload.
  if (result == FF_FAIL) return {};
  return textAt(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(result)));
}

BufferedText textIntoBuffer(const PluginCalls& calls, std::uint32_t code, std::uint32_t index, std::uint32_t bufferSize,
                            void* instance) {
  BufferedText answer;
  std::vector<unsigned char> areas[2];
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<unsigned char>& area = areas[pass];
    area.assign(bufferSize + kGuardSize, kCanaries[pass]);
    const StringBufferRecord record{index, reinterpret_cast<char*>(area.data()), bufferSize};
    const FFResult result = calls.callWith(code, &record, instance);
    if (pass == 0) answer.result = result;
  }
  auto written = [&](std::size_t i) { return areas[0][i] != kCanaries[0] || areas[1][i] != kCanaries[1]; };
  // Length of the unbroken stretch of written bytes from the start. Any written byte after it is
  // either scattered or, from bufferSize on, outside.
  std::size_t run = 0;
  while (run < bufferSize && written(run)) ++run;
  for (std::size_t i = run; i < bufferSize + kGuardSize; ++i) {
    if (!written(i)) continue;
    if (i >= bufferSize)
      answer.wroteOutside = true;
    else
      answer.wroteScattered = true;
  }
  const auto* bytes = reinterpret_cast<const char*>(areas[0].data());
  // Searches only the written run, so a NUL counts only if the plug-in put it there. Four letters
  // filling a 4-byte buffer give run = 4 and no NUL, which sets leftNoTerminator.
  const void* nul = std::memchr(bytes, '\0', run);
  answer.text.assign(bytes, nul ? static_cast<const char*>(nul) - bytes : run);
  answer.leftNoTerminator = run == bufferSize && bufferSize > 0 && !nul;
  return answer;
}

void reportTextIntoBuffers(const PluginCalls& calls, std::uint32_t code, std::uint32_t index, void* instance,
                           const std::string& key, Report& report) {
  const BufferedText roomy = textIntoBuffer(calls, code, index, kRoomyBuffer, instance);
  report.add(key, quoted(roomy.text.data(), roomy.text.size()) + " (answer " + resultText(roomy.result) + ")");
  const BufferedText tight = textIntoBuffer(calls, code, index, kTightBuffer, instance);
  for (const auto& [text, bufferSize] : {std::make_pair(&roomy, kRoomyBuffer), std::make_pair(&tight, kTightBuffer)}) {
    const std::string where = key + " in a " + std::to_string(bufferSize) + "-byte buffer: ";
    if (text->wroteOutside) report.fail(where + "wrote beyond the buffer");
    if (text->wroteScattered) report.fail(where + "wrote bytes apart from the text");
  }
  // Only the buffer with room for the whole text must end up holding its end.
  if (roomy.leftNoTerminator) {
    report.fail(key + " in a " + std::to_string(kRoomyBuffer) + "-byte buffer: filled it without a terminator");
  }
}

}  // namespace codescheck
