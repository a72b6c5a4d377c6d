/*
 * Keeps one placement for the whole process, which childExecutable() reads at each call.
 */
#include "vyxhost/validate/CheckPlacement.h"

#include "vyxhost/validate/ChildProcess.h"

namespace vyxhost::validate {

namespace {

CheckPlacement& placementSetting() {
  // Built on first use, so it is ready whatever order other files' statics are initialised in.
  static CheckPlacement placement;
  return placement;
}

}  // namespace

const CheckPlacement& checkPlacement() { return placementSetting(); }

void setCheckPlacement(const CheckPlacement& placement) { placementSetting() = placement; }

std::string childExecutable() {
  const std::string& executable = checkPlacement().executable;
  return executable.empty() ? ownExecutable() : executable;
}

}  // namespace vyxhost::validate
