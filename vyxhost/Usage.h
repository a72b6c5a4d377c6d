#pragma once
#include <string>
#include <vector>

#include "vyxhost/Command.h"

namespace vyxhost {

// The widest a help line gets.
constexpr std::size_t kHelpWidth = 80;

// The text `vyxhost --help` prints, its command list from the command table.
std::string usageText();

// The text `vyxhost help COMMAND` and `vyxhost COMMAND --help` print, made
// from the command's table: the usage line, the description, every visible
// option with its type and default, then the notes.
std::string commandUsage(const Command& command);

// The option list of a command's help.
std::string optionsHelp(const std::vector<OptionSpec>& specs);

}  // namespace vyxhost
