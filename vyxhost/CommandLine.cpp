/*
 * Turns a command's words into option values stored under their long names, checking them against
 * the command's option table. Parsing stops at the first error; values are kept as text, for the
 * command to read.
 */
#include "vyxhost/CommandLine.h"

namespace vyxhost {

namespace {

const OptionSpec* findSpec(const std::vector<OptionSpec>& specs, const std::string& argument) {
  for (const OptionSpec& spec : specs) {
    if (argument == "--" + spec.name) return &spec;
    // Options without a short name hold 0 there and are skipped.
    if (spec.shortName && argument == std::string("-") + spec.shortName) return &spec;
  }
  return nullptr;
}

}  // namespace

std::string ParsedOptions::value(const std::string& name, const std::string& fallback) const {
  const auto found = values.find(name);
  // add appends at least one value to each name it stores, so back() has something to return.
  return found == values.end() ? fallback : found->second.back();
}

const std::vector<std::string>& ParsedOptions::all(const std::string& name) const {
  // Static, so the returned reference outlives the call.
  static const std::vector<std::string> none;
  const auto found = values.find(name);
  return found == values.end() ? none : found->second;
}

bool parseOptions(const std::vector<std::string>& arguments, const std::vector<OptionSpec>& specs,
                  ParsedOptions& options, Failure& failure) {
  for (std::size_t position = 0; position < arguments.size(); ++position) {
    std::string argument = arguments[position];
    std::string attachedValue;
    bool hasAttachedValue = false;
    const std::size_t equals = argument.find('=');
    // Only long options are split, at the first equals sign: "--set=a=b" gives the value "a=b".
    if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      attachedValue = argument.substr(equals + 1);
      argument = argument.substr(0, equals);
      hasAttachedValue = true;
    }
    const OptionSpec* spec = findSpec(specs, argument);
    if (!spec) {
      if (argument.empty() || argument[0] != '-')
        return failure.set(kExitBadArguments, "unexpected argument \"" + argument + "\"");
      return failure.set(kExitBadArguments, "unknown option \"" + argument + "\"");
    }
    const std::string shown = "--" + spec->name;
    if (!spec->repeatable && options.has(spec->name))
      return failure.set(kExitBadArguments, "option " + shown + " is given more than once");
    if (!spec->takesValue()) {
      if (hasAttachedValue) return failure.set(kExitBadArguments, "option " + shown + " takes no value");
      // A flag is stored with an empty value, which is enough for has().
      options.add(spec->name, {});
      continue;
    }
    if (hasAttachedValue) {
      options.add(spec->name, attachedValue);
    } else if (position + 1 < arguments.size()) {
      // The next word is taken whatever it looks like, even with a leading dash, and the increment
      // keeps it from being read as an option.
      options.add(spec->name, arguments[++position]);
    } else {
      return failure.set(kExitBadArguments, "option " + shown + " needs a value");
    }
  }
  return true;
}

}  // namespace vyxhost
