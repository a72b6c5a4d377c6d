#pragma once
// Where `vyxhost validate` runs its checks. The command starts each check in
// a child process of its own, re-executing itself, so that a crash or a hang
// ends that check only and its time limit can be kept. A program that runs
// vyxhost's command lines in its own process (the tests) may run the checks
// there too: no process start per check, but no crash isolation and no time
// limit either, so only for checks that are expected to end. The determinism
// check starts its two render processes in either placement.
#include <string>

namespace vyxhost::validate {

struct CheckPlacement {
  bool inThisProcess = false;
  // The vyxhost executable that child processes start; empty: the running
  // executable itself, which is vyxhost unless the commands run in another program.
  std::string executable;
};

const CheckPlacement& checkPlacement();
void setCheckPlacement(const CheckPlacement& placement);

// The executable a check's child process or a render process starts.
std::string childExecutable();

}  // namespace vyxhost::validate
