/*
 * Builds the help texts from the command and option tables, so they follow a change there by
 * themselves. A command's help joins a usage line and an option list, and both lean on wrapText,
 * which ends its result with a newline and takes the column where the text begins.
 */
#include "vyxhost/Usage.h"

#include <algorithm>

#include "vyxhost/Commands.h"
#include "vyxhost/OptionTypes.h"
#include "vyxhost/TextWrap.h"

namespace vyxhost {

namespace {

// Help past this column starts on a line of its own under a long option.
constexpr std::size_t kLargestOptionColumn = 24;
// Where command summaries start, and where their wrapped lines continue.
constexpr std::size_t kCommandColumn = 13;

// Without a short name six blanks take the place of "  -i, ", so the long names line up.
std::string optionLabel(const OptionSpec& spec) {
  const std::string alias = spec.shortName ? std::string("  -") + spec.shortName + ", " : "      ";
  return alias + optionWithValue(spec);
}

std::string optionDetails(const OptionSpec& spec) {
  std::string details = optionTypeName(spec.type);
  if (spec.repeatable) details += ", repeatable";
  if (!spec.defaultText.empty()) details += "; default: " + spec.defaultText;
  return "(" + details + ")";
}

// Holds "[--fps FPS]" together while the usage line wraps.
constexpr char kUnbreakableBlank = '\x01';

// "[-i PATH]...": one option as the usage line shows it.
std::string usageWord(const OptionSpec& spec) {
  std::string word = optionWithValue(spec);
  // Cuts the two dashes and the long name off: "--input PATH" loses 7 characters, and " PATH"
  // after "-i" gives "-i PATH".
  if (spec.shortName) word = std::string("-") + spec.shortName + word.substr(spec.name.size() + 2);
  std::replace(word.begin(), word.end(), ' ', kUnbreakableBlank);
  return "[" + word + "]" + (spec.repeatable ? "..." : "");
}

std::string usageLine(const Command& command) {
  std::string line = "usage: vyxhost " + command.name;
  // The outer loop runs over usageOptions, so that list sets the order on the usage line, not the
  // option table.
  for (const std::string& name : command.usageOptions)
    for (const OptionSpec& spec : command.options)
      if (spec.name == name) line += " " + usageWord(spec);
  // Hidden options count as named, otherwise "[options]" would hint at something the help does not
  // show.
  const bool allNamed = std::all_of(command.options.begin(), command.options.end(), [&](const OptionSpec& spec) {
    return spec.hidden || std::count(command.usageOptions.begin(), command.usageOptions.end(), spec.name) > 0;
  });
  if (!allNamed) line += " [options]";
  // Lines up wrapped options under the first one: 15 + 6 + 1 = 22 for a six-letter command.
  const std::size_t indent = std::string("usage: vyxhost ").size() + command.name.size() + 1;
  std::string wrapped = wrapText(line, 0, indent, kHelpWidth);
  // Only after wrapping may the placeholders turn back into blanks, or the brackets could be
  // split.
  std::replace(wrapped.begin(), wrapped.end(), kUnbreakableBlank, ' ');
  return wrapped;
}

}  // namespace

// Goes through the table twice: first to find the column from the widest visible label, then to
// print.
std::string optionsHelp(const std::vector<OptionSpec>& specs) {
  std::size_t column = 0;
  for (const OptionSpec& spec : specs)
    if (!spec.hidden) column = std::max(column, optionLabel(spec).size() + 2);
  column = std::min(column, kLargestOptionColumn);
  std::string text;
  for (const OptionSpec& spec : specs) {
    if (spec.hidden) continue;
    const std::string label = optionLabel(spec);
    text += label;
    // A label that leaves no two blanks before the column keeps its line to itself: at column 24,
    // one of 22 characters still shares it and one of 23 does not.
    if (label.size() + 2 > column)
      text += "\n" + std::string(column, ' ');
    else
      text += std::string(column - label.size(), ' ');
    // The wrapped help ends in a newline, so the blanks after it bring the details to the same
    // column.
    if (!spec.help.empty()) text += wrapText(spec.help, column, column, kHelpWidth) + std::string(column, ' ');
    text += wrapText(optionDetails(spec), column, column, kHelpWidth);
  }
  return text;
}

std::string commandUsage(const Command& command) {
  std::string text = usageLine(command) + "\n" + command.description + "\noptions:\n" + optionsHelp(command.options);
  if (!command.notes.empty()) text += "\n" + command.notes;
  return text;
}

std::string usageText() {
  std::string text =
      "usage: vyxhost <command> [options]\n"
      "\n"
      "A headless host for FFGL 2 effect plug-ins (OpenGL 4.1 core through EGL).\n"
      "\n"
      "commands:\n";
  for (const Command& command : commands()) {
    std::string name = "  " + command.name;
    // The larger of the two sizes keeps resize from cutting a long name and leaves at least one
    // blank after it.
    name.resize(std::max(kCommandColumn, name.size() + 1), ' ');
    text += name + wrapText(command.summary, name.size(), kCommandColumn, kHelpWidth);
  }
  text +=
      "\n"
      "`vyxhost help <command>` or `vyxhost <command> --help` shows the options of one\n"
      "command; `vyxhost --version` the version.\n"
      "\n"
      "exit status: 0 done, 1 the run failed (input, output, GL or a frame the plug-in\n"
      "refused), 2 bad command line, parameter value or preset, 3 the plug-in does not\n"
      "load or makes no instance, 130 interrupted (nothing written).\n";
  return text;
}

}  // namespace vyxhost
