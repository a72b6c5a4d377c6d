#pragma once
#include <string>
#include <vector>

namespace vyxhost {

// Runs one vyxhost command line (the words after the program name) as the
// executable does: version, help, command lookup, option parsing, the
// command. Prints to stdout and stderr and answers the exit status. main()
// is only this, so the tests can run a command line in their own process and
// still take the executable's path through it.
int runCommandLine(const std::vector<std::string>& words);

}  // namespace vyxhost
