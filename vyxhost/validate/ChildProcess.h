#pragma once
// Runs a program as a child process with a time limit and collects what it
// writes on its standard output. Used to run each check of `vyxhost validate`
// in a clean process of its own, and by checks that compare two processes.
#include <string>
#include <vector>

namespace vyxhost::validate {

struct ChildResult {
  enum class End { Exited, Signalled, TimedOut, NotStarted };
  End end = End::NotStarted;
  int exitStatus = -1;  // for Exited
  int signal = 0;       // for Signalled
  double seconds = 0.0;
  std::string output;  // everything written to its standard output
};

// Starts `arguments[0]` with `arguments` (no shell, the current environment,
// standard error shared with this process) and waits at most `timeLimitSeconds`;
// at the limit the child's whole process group is killed with SIGKILL.
ChildResult runChild(const std::vector<std::string>& arguments, double timeLimitSeconds);

// "SIGSEGV", "SIGABRT", ... or "signal N".
std::string signalName(int signal);

// The running executable itself, for re-executing it.
std::string ownExecutable();

}  // namespace vyxhost::validate
