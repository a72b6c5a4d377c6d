/*
 * Lists the checks in one table, which fixes their names and order, and looks one up by name.
 */
#include "vyxhost/validate/CheckList.h"

#include "vyxhost/validate/CoreChecks.h"
#include "vyxhost/validate/HostChecks.h"

namespace vyxhost::validate {

std::vector<Check> allChecks() {
  return {
      {"interface", "every code with valid, invalid and boundary inputs, in host order and in random orders",
       &runInterfaceCheck, 240.0},
      {"parameters", "hostile values for every parameter, then frames: output finite and premultiplied",
       &runParametersCheck, 240.0},
      {"time", "host time, tempo and bar phase at extremes: output finite and premultiplied, no GL error",
       &runTimeCheck, 180.0},
      {"determinism", "the same inputs and settings give the same pixels in two processes", &runDeterminismCheck,
       180.0},
      glStateCheck(),
      instancesCheck(),
      sizesCheck(),
      soakCheck(),
  };
}

// Compares whole names, case included. The pointer points into `checks`, so that vector must
// outlive it and stay unchanged; passing the temporary from allChecks() directly would leave it
// dangling.
const Check* findCheck(const std::vector<Check>& checks, const std::string& name) {
  for (const Check& check : checks)
    if (name == check.name) return &check;
  return nullptr;
}

}  // namespace vyxhost::validate
