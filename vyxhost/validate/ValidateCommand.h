#pragma once
#include <string>
#include <vector>

namespace vyxhost::validate {

// The text `vyxhost validate --help` prints.
std::string validateUsage();

// `vyxhost validate ...`: runs the checks (each in a child process), prints
// one line per check and a summary, and answers the exit status. The hidden
// options a child is started with run one check (or one determinism render)
// in this process instead.
int runValidateCommand(const std::vector<std::string>& arguments);

}  // namespace vyxhost::validate
