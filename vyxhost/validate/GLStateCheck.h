#pragma once
#include "vyxhost/validate/Check.h"

namespace vyxhost::validate {

// Every call made with a context current runs under a hostile host state; the
// state must come back whole, no GL error may be left, and the frames must
// match those of a twin instance called from GL's initial state.
void runGLStateCheck(const CheckSettings& settings, CheckReport& report);

}  // namespace vyxhost::validate
