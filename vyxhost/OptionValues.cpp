/*
 * Reads the text of one option into a typed value with the parsers of ValueParsing.h, and words
 * the refusal when that fails. Each reader returns true on success and otherwise hands back the
 * result of failure.set.
 */
#include "vyxhost/OptionValues.h"

#include "vyxhost/OptionTypes.h"

namespace vyxhost {

namespace {

bool refuse(const std::string& name, const std::string& expected, const std::string& text, Failure& failure) {
  return failure.set(kExitBadArguments, "--" + name + " expects " + expected + ", not \"" + text + "\"");
}

}  // namespace

bool readWholeNumber(const std::string& name, const std::string& text, long smallest, long largest, long& value,
                     Failure& failure) {
  long parsed = 0;
  // parseCount reads whole numbers from 1; "0" alone is the only other.
  const bool whole = text == "0" || parseCount(text, parsed);
  // For "0", parsed still holds its initial 0, so the range test decides: smallest 0 lets it
  // through, smallest 1 refuses it.
  if (!whole || parsed < smallest || parsed > largest) {
    const std::string range = largest == kNoLargest
                                  ? "of at least " + std::to_string(smallest)
                                  : "from " + std::to_string(smallest) + " to " + std::to_string(largest);
    return refuse(name, "a whole number " + range, text, failure);
  }
  // Written only after the checks, so a refused text leaves the caller's value as it was.
  value = parsed;
  return true;
}

bool readNumber(const std::string& name, const std::string& text, double& value, Failure& failure) {
  if (!parseNumber(text, value))
    return failure.set(kExitBadArguments, "--" + name + ": \"" + text + "\" is not a number");
  return true;
}

bool readSize(const std::string& name, const std::string& text, Size& size, Failure& failure) {
  // refuse runs only when the parse fails, and its result becomes the reader's own.
  return parseSize(text, size) || refuse(name, expectedValue(OptionType::Size), text, failure);
}

bool readTimePoint(const std::string& name, const std::string& text, double& seconds, Failure& failure) {
  return parseTimePoint(text, seconds) || refuse(name, expectedValue(OptionType::TimePoint), text, failure);
}

bool readColour(const std::string& name, const std::string& text, std::array<std::uint8_t, 3>& colour,
                Failure& failure) {
  return parseColour(text, colour) || refuse(name, expectedValue(OptionType::Colour), text, failure);
}

}  // namespace vyxhost
