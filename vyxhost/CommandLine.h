#pragma once
#include <map>
#include <string>
#include <vector>

#include "vyxhost/Failure.h"

namespace vyxhost {

// What an option's value is: how help names it and how it is read.
enum class OptionType { Flag, Text, Choice, Path, WholeNumber, Number, Size, FrameRate, TimePoint, Colour };

// One row of a command's option table: "--name", an optional one-letter
// alias ("-i"), its value's type and the name help shows for it (empty: the
// type's own, "N", "PATH", ...), the default as help says it (empty when
// there is none), a help sentence, whether it may be given more than once,
// and whether help leaves it out (options one vyxhost gives another).
struct OptionSpec {
  std::string name;
  char shortName = 0;
  OptionType type = OptionType::Text;
  std::string valueName;
  std::string defaultText;
  std::string help;
  bool repeatable = false;
  bool hidden = false;

  bool takesValue() const { return type != OptionType::Flag; }
};

// The options of one command line, by their long name, in the order given.
class ParsedOptions {
 public:
  bool has(const std::string& name) const { return values.count(name) != 0; }
  // The value of a single-use option, or `fallback` when it was not given.
  std::string value(const std::string& name, const std::string& fallback = {}) const;
  const std::vector<std::string>& all(const std::string& name) const;

  void add(const std::string& name, const std::string& value) { values[name].push_back(value); }

 private:
  std::map<std::string, std::vector<std::string>> values;
};

// Accepts "--name value", "--name=value", "-n value" and flags; anything that
// is not an option of `specs`, a missing value or a repeated single-use option
// fails with a one-line message (status kExitBadArguments).
bool parseOptions(const std::vector<std::string>& arguments, const std::vector<OptionSpec>& specs,
                  ParsedOptions& options, Failure& failure);

}  // namespace vyxhost
