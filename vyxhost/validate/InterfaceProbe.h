#pragma once
// The calls of check "interface": each sends one code with one input and
// judges the answer by what the code may answer, then looks for a GL error
// left set. The same calls serve the host-order pass and the random orders.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "hostkit/PluginLibrary.h"
#include "vyxhost/validate/Check.h"
#include "vyxhost/validate/CheckHost.h"
#include "vyxhost/validate/FrameRig.h"

namespace vyxhost::validate {

// What an answer may be, beyond "no crash".
enum class Answer {
  SuccessOrFailure,
  FailureOnly,  // unknown codes, null instance handles
  Text,         // null, the failure word, or a text terminated within kTextLimit bytes
  DisplayText,  // the failure word or a text terminated within 16 bytes
  FloatBits,    // any 32 bits (or the failure word)
  Count,        // a small number, or the failure word
  Boolean,      // 0, 1 or the failure word
};

// Texts other than display texts: names, defaults, extensions.
constexpr std::size_t kTextLimit = 4096;

class InterfaceProbe {
 public:
  InterfaceProbe(const hostkit::PluginLibrary& library, CheckReport& report) : library(library), report(report) {}

  // Prefix of every failure message: "random order 2, step 14: ".
  void setPlace(std::string text) { place = std::move(text); }
  void setParameterCount(std::uint32_t count) { parameterCount = count; }
  std::uint32_t parameters() const { return parameterCount; }

  // One call judged by `rule`; false (and the report failed) when it breaks it.
  bool expect(std::uint32_t code, std::uint64_t input, void* instance, Answer rule, const std::string& what);
  bool expect(std::uint32_t code, const void* record, void* instance, Answer rule, const std::string& what) {
    return expect(code, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(record)), instance, rule, what);
  }

  // Parameter indices worth asking about: every valid one and the boundaries
  // (count, count + 1, -1 as 0xFFFFFFFF, huge).
  std::vector<std::uint32_t> indices() const;
  std::uint32_t randomIndex(std::mt19937_64& random) const;

  // Groups of calls, by the host's order.
  bool libraryInformation();
  bool capabilities();
  bool parameterQueries(const std::vector<std::uint32_t>& indices);
  bool stringBuffers(std::uint32_t code, void* instance, std::uint32_t index);
  bool instanceCodes(void* instance, const std::vector<std::uint32_t>& indices);
  bool events(void* instance);
  bool nullInstance();
  bool unknownCodes(void* instance);
  // Frame calls with broken and ordinary frame records; the ordinary one must
  // succeed and give finite, premultiplied pixels.
  bool frames(void* instance, FrameRig& rig);

  // Code 18 with hostile viewports; any instance made is ended again.
  bool hostileInstantiations();

 private:
  bool answerFits(FFResult answer, Answer rule, std::string& fault) const;
  bool fail(const std::string& text) { return report.fail(place + text); }

  const hostkit::PluginLibrary& library;
  CheckReport& report;
  std::string place;
  std::uint32_t parameterCount = 0;
};

// "code 17 (process frame)"
std::string codeName(std::uint32_t code);

}  // namespace vyxhost::validate
