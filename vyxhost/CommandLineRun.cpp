#include "vyxhost/CommandLineRun.h"

#include <cstdio>
#include <cstdlib>

#include "vyxhost/Commands.h"
#include "vyxhost/Failure.h"
#include "vyxhost/Usage.h"

#ifndef VYXHOST_VERSION
#error "VYXHOST_VERSION comes from vyxhost/CMakeLists.txt"
#endif

namespace vyxhost {

namespace {

bool wantsHelp(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments)
    if (argument == "--help" || argument == "-h") return true;
  return false;
}

int unknownCommand(const std::string& name) {
  std::fprintf(stderr, "vyxhost: unknown command \"%s\" (%s)\n", name.c_str(), commandNamesText().c_str());
  return kExitBadArguments;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& words) {
  if (words.empty()) {
    std::fputs(usageText().c_str(), stderr);
    return kExitBadArguments;
  }
  const std::string& name = words[0];
  const std::vector<std::string> arguments(words.begin() + 1, words.end());
  if (name == "--version" || name == "version") {
    std::printf("vyxhost %s\n", VYXHOST_VERSION);
    return kExitSuccess;
  }
  // `vyxhost help render` as `vyxhost render --help`.
  if (name == "help" && !arguments.empty()) {
    const Command* command = findCommand(arguments[0]);
    if (!command) return unknownCommand(arguments[0]);
    std::fputs(commandUsage(*command).c_str(), stdout);
    return kExitSuccess;
  }
  if (name == "--help" || name == "-h" || name == "help") {
    std::fputs(usageText().c_str(), stdout);
    return kExitSuccess;
  }
  const Command* command = findCommand(name);
  if (!command) return unknownCommand(name);
  if (wantsHelp(arguments)) {
    std::fputs(commandUsage(*command).c_str(), stdout);
    return kExitSuccess;
  }
  // An offline host runs slower or faster than real time: the plug-in's clock
  // must follow the host time it is sent, not the wall clock, for a render to
  // come out the same at any speed. The validator's checks run in child
  // processes, which inherit it.
  setenv("FX_DEMO_CLOCK", "1", 0);

  ParsedOptions options;
  Failure failure;
  if (!parseOptions(arguments, command->options, options, failure)) {
    std::fprintf(stderr, "vyxhost: %s\n", failure.message.c_str());
    return failure.status;
  }
  return command->run(options);
}

}  // namespace vyxhost
