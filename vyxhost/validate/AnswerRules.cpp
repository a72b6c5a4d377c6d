/*
 * Judges raw plug-in answers, returning an empty text for an allowed one and otherwise a phrase
 * saying what is wrong. The text rules accept the failure word first, then turn away values too
 * low to be an address, and only then read memory, up to a fixed length. That order must hold,
 * because reading a small number as a pointer could crash the check.
 */
#include "vyxhost/validate/AnswerRules.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "hostkit/PluginLibrary.h"

namespace vyxhost::validate {

namespace {

// The high word of a small number or of FF_FAIL is zero; an address may not
// be anything below one page.
bool plausibleAddress(FFResult answer) { return answer >= 4096; }

}  // namespace

std::string hexWord(FFResult answer) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(answer));
  return text;
}

std::string judgeDisplayText(FFResult answer) {
  if (hostkit::isFailure(answer)) return {};
  // Null is reported here, while judgeTextAddress allows it.
  if (!plausibleAddress(answer)) return "answered " + hexWord(answer) + ", neither a text nor the failure word";
  const char* text = hostkit::textFromResult(answer);
  // A result of 16 means no terminator was found, so the longest allowed text has 15 bytes before
  // its terminator.
  if (strnlen(text, 16) == 16)
    return "display text \"" + std::string(text, 16) + "\" is not terminated within 16 bytes";
  return {};
}

std::string judgeFloatRead(FFResult answer) {
  if (answer > 0xFFFFFFFFull) return "answered " + hexWord(answer) + ", more than 32 float bits";
  const float value = hostkit::floatFromResult(answer);
  if (!std::isfinite(value)) return "read back a value that is not finite (" + hexWord(answer) + ")";
  return {};
}

std::string judgeSuccessOrFailure(FFResult answer) {
  if (answer == FF_SUCCESS || answer == FF_FAIL) return {};
  return "answered " + hexWord(answer) + ", neither success nor failure";
}

std::string judgeTextAddress(FFResult answer, std::size_t limit) {
  if (answer == 0 || hostkit::isFailure(answer)) return {};
  if (!plausibleAddress(answer)) return "answered " + hexWord(answer) + ", not a text address";
  const char* text = hostkit::textFromResult(answer);
  if (strnlen(text, limit) == limit) return "text is not terminated within " + std::to_string(limit) + " bytes";
  return {};
}

}  // namespace vyxhost::validate
