/*
 * Describes four host checks as records that a caller can list and start. Each function joins a
 * short name and a sentence on what must hold with the routine that does the work and a numeric
 * setting; building a record runs no check.
 */
#include "vyxhost/validate/HostChecks.h"

#include "vyxhost/validate/GLStateCheck.h"
#include "vyxhost/validate/InstancesCheck.h"
#include "vyxhost/validate/SizesCheck.h"
#include "vyxhost/validate/SoakCheck.h"

namespace vyxhost::validate {

Check glStateCheck() {
  return {"gl-state", "every call under a hostile host GL state gives the state back, leaves no GL error, draws alike",
          runGLStateCheck, 300.0};
}

Check instancesCheck() {
  return {"instances", "64 instances in one context and more across four, equal settings draw equal pictures",
          runInstancesCheck, 300.0};
}

Check sizesCheck() {
  return {"sizes", "sizes from 1x1 to past the driver's limit: valid output or a clean failure, every frame",
          runSizesCheck, 600.0};
}

Check soakCheck() {
  return {"soak", "10,000 frames with changing settings: resident memory and GL objects flat after warm-up",
          runSoakCheck, 600.0};
}

}  // namespace vyxhost::validate
