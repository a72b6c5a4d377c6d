#pragma once
#include <string>
#include <vector>

#include "vyxhost/CommandLine.h"

namespace vyxhost {

// Runs a command on its parsed options; answers the exit status (Failure.h)
// after saying on standard error what went wrong.
using CommandRun = int (*)(const ParsedOptions& options);

// One row of vyxhost's command table: everything dispatch and help need.
struct Command {
  std::string name;
  std::string summary;  // its line in `vyxhost --help`
  // The options the usage line shows by name, before "[options]" for the
  // rest; naming every visible option leaves "[options]" out.
  std::vector<std::string> usageOptions;
  std::string description;  // paragraphs between the usage line and the options, each line ending in "\n"
  std::vector<OptionSpec> options;
  std::string notes;  // after the options; may be empty
  CommandRun run = nullptr;
};

}  // namespace vyxhost
