#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vyxhost/BenchCommand.h"
#include "vyxhost/ProbeCommand.h"
#include "vyxhost/RenderCommand.h"
#include "vyxhost/Usage.h"
#include "vyxhost/validate/ValidateCommand.h"

namespace {

using namespace vyxhost;

bool wantsHelp(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments)
    if (argument == "--help" || argument == "-h") return true;
  return false;
}

bool runCommand(const std::string& command, const std::vector<std::string>& arguments, Failure& failure) {
  ParsedOptions options;
  if (command == "probe")
    return parseOptions(arguments, probeOptionSpecs(), options, failure) && runProbe(options, stdout, failure);
  if (command == "bench")
    return parseOptions(arguments, benchOptionSpecs(), options, failure) && runBench(options, stdout, failure);
  RenderOptions renderOptions;
  return parseOptions(arguments, renderOptionSpecs(), options, failure) &&
         readRenderOptions(options, renderOptions, failure) && runRender(renderOptions, stdout, failure);
}

bool isCommand(const std::string& name) {
  return name == "probe" || name == "render" || name == "bench" || name == "validate";
}

int unknownCommand(const std::string& name) {
  std::fprintf(stderr, "vyxhost: unknown command \"%s\" (probe, render, bench or validate)\n", name.c_str());
  return kExitBadArguments;
}

std::string commandUsage(const std::string& command) {
  return command == "probe"      ? probeUsage()
         : command == "bench"    ? benchUsage()
         : command == "validate" ? validate::validateUsage()
                                 : renderUsage();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(usageText().c_str(), stderr);
    return kExitBadArguments;
  }
  const std::string command = argv[1];
  const std::vector<std::string> arguments(argv + 2, argv + argc);
  if (command == "--version" || command == "version") {
    std::printf("vyxhost %s\n", VYXHOST_VERSION);
    return kExitSuccess;
  }
  // `vyxhost help render` as `vyxhost render --help`.
  if (command == "help" && !arguments.empty()) {
    if (!isCommand(arguments[0])) return unknownCommand(arguments[0]);
    std::fputs(commandUsage(arguments[0]).c_str(), stdout);
    return kExitSuccess;
  }
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(usageText().c_str(), stdout);
    return kExitSuccess;
  }
  if (!isCommand(command)) return unknownCommand(command);
  if (wantsHelp(arguments)) {
    std::fputs(commandUsage(command).c_str(), stdout);
    return kExitSuccess;
  }
  // An offline host runs slower or faster than real time: the plug-in's clock
  // must follow the host time it is sent, not the wall clock, for a render to
  // come out the same at any speed.
  setenv("FX_DEMO_CLOCK", "1", 0);
  // The validator judges its checks' child processes itself.
  if (command == "validate") return validate::runValidateCommand(arguments);

  Failure failure;
  if (!runCommand(command, arguments, failure)) {
    std::fprintf(stderr, "vyxhost: %s\n", failure.message.c_str());
    return failure.status == kExitSuccess ? kExitRunFailed : failure.status;
  }
  return kExitSuccess;
}
