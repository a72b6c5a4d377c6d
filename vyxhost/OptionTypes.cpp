/*
 * Supplies the words that help and error messages use for option types. The three name functions
 * each copy one column of the row that namesOf finds in kTypeNames, and optionWithValue builds the
 * option as typed from them.
 */
#include "vyxhost/OptionTypes.h"

namespace vyxhost {

namespace {

struct TypeNames {
  OptionType type;
  const char* name;
  const char* valueName;
  const char* expected;  // what a bad value is told it should have been; empty: said elsewhere
};

static const TypeNames kTypeNames[] = {
    {OptionType::Flag, "flag", "", ""},
    {OptionType::Text, "text", "TEXT", ""},
    {OptionType::Choice, "choice", "CHOICE", ""},
    {OptionType::Path, "path", "PATH", ""},
    {OptionType::WholeNumber, "whole number", "N", ""},
    {OptionType::Number, "number", "X", ""},
    {OptionType::Size, "size WxH", "WxH", "WIDTHxHEIGHT (e.g. 1280x720)"},
    {OptionType::FrameRate, "frame rate", "FPS", ""},
    {OptionType::TimePoint, "time", "T", "seconds or [HH:]MM:SS"},
    {OptionType::Colour, "colour", "COLOUR", "#RRGGBB or R,G,B"},
};

const TypeNames& namesOf(OptionType type) {
  for (const TypeNames& names : kTypeNames)
    if (names.type == type) return names;
  // A type without a row reads as Text, which must therefore stay at position 1.
  return kTypeNames[1];
}

}  // namespace

std::string optionTypeName(OptionType type) { return namesOf(type).name; }

std::string defaultValueName(OptionType type) { return namesOf(type).valueName; }

std::string expectedValue(OptionType type) { return namesOf(type).expected; }

std::string optionWithValue(const OptionSpec& spec) {
  if (!spec.takesValue()) return "--" + spec.name;
  // An option's own value name wins; a WholeNumber option "frames" without one gives "--frames N".
  return "--" + spec.name + " " + (spec.valueName.empty() ? defaultValueName(spec.type) : spec.valueName);
}

}  // namespace vyxhost
