#pragma once
#include <string>
#include <vector>

#include "vyxhost/CommandLine.h"

namespace vyxhost::validate {

// The table of validate's options, the hidden ones a child is started with included.
const std::vector<OptionSpec>& validateOptionSpecs();

// The paragraph of validate's help above its options, and the checks and
// exit statuses below them.
std::string validateDescription();
std::string validateNotes();

// `vyxhost validate ...`: runs the checks (each in a child process, unless
// checkPlacement() says in this one), prints one line per check and a
// summary, and answers the exit status. The hidden options a child is
// started with run one check (or one determinism render) in this process
// instead.
int runValidateCommand(const ParsedOptions& options);

}  // namespace vyxhost::validate
