/*
 * Holds the table of subcommands and adapts each one to a common shape: parsed options in, exit
 * status out. Lookup by name and the text listing the names both walk that one table, so an entry
 * added there shows up in both. The probe, render and bench adapters here send results to stdout
 * and turn a false answer into a message on stderr.
 */
#include "vyxhost/Commands.h"

#include <cstdio>

#include "vyxhost/BenchCommand.h"
#include "vyxhost/ProbeCommand.h"
#include "vyxhost/RenderCommand.h"
#include "vyxhost/validate/ValidateCommand.h"

namespace vyxhost {

namespace {

// The failure is read only when done is false, so a message left behind by a successful run is not
// printed.
int exitStatus(bool done, const Failure& failure) {
  if (done) return kExitSuccess;
  std::fprintf(stderr, "vyxhost: %s\n", failure.message.c_str());
  // A command that fails without setting a status still carries kExitSuccess; it becomes 1 so that
  // the shell sees a failure.
  return failure.status == kExitSuccess ? kExitRunFailed : failure.status;
}

int runProbeCommand(const ParsedOptions& options) {
  Failure failure;
  return exitStatus(runProbe(options, stdout, failure), failure);
}

int runRenderCommand(const ParsedOptions& parsed) {
  Failure failure;
  RenderOptions options;
  // The && keeps the render from starting on options that did not parse; whichever step fails has
  // filled the same failure.
  return exitStatus(readRenderOptions(parsed, options, failure) && runRender(options, stdout, failure), failure);
}

int runBenchCommand(const ParsedOptions& options) {
  Failure failure;
  return exitStatus(runBench(options, stdout, failure), failure);
}

}  // namespace

const std::vector<Command>& commands() {
  // Built on the first call and kept until the program ends, so the pointers findCommand hands out
  // stay valid.
  static const std::vector<Command> table = {
      {"probe", "the plug-in's information and its parameters", {"plugin", "set", "preset", "json"},
       probeDescription(), probeOptionSpecs(), "", runProbeCommand},
      {"render", "run the plug-in over a video, an image sequence, an image or the built-in performer",
       {"input", "output", "sheet"},
       "Runs the plug-in over every frame of the input and writes the result.\n", renderOptionSpecs(), "",
       runRenderCommand},
      {"bench", "milliseconds per frame of the plug-in against a pass-through copy",
       {"size", "input", "frames", "warmup", "fps", "set", "preset", "plugin", "passes", "json"}, benchDescription(),
       benchOptionSpecs(), "", runBenchCommand},
      {"validate",
       "strict checks of a plug-in, each in a process of its own (crashes, hangs, bad answers, NaN pixels, GL "
       "errors), replayable from a seed",
       {"plugin", "strictness", "seed", "only", "json", "list", "time-scale"}, validate::validateDescription(),
       validate::validateOptionSpecs(), validate::validateNotes(), validate::runValidateCommand},
  };
  return table;
}

const Command* findCommand(const std::string& name) {
  for (const Command& command : commands())
    if (command.name == name) return &command;
  return nullptr;
}

std::string commandNamesText() {
  const std::vector<Command>& table = commands();
  std::string text;
  for (std::size_t index = 0; index < table.size(); ++index) {
    // The last name gets " or " and the ones between get a comma; a single name stands alone.
    if (index > 0) text += index + 1 == table.size() ? " or " : ", ";
    text += table[index].name;
  }
  return text;
}

}  // namespace vyxhost
