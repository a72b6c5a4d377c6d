#pragma once
#include "vyxhost/validate/Check.h"

namespace vyxhost::validate {

// Many instances at once, in one context and across four (three sharing
// textures, one alone), made and ended in random order: each must draw the
// picture an instance of its settings draws alone; once all have ended, the
// context holds as many GL objects as before them.
void runInstancesCheck(const CheckSettings& settings, CheckReport& report);

}  // namespace vyxhost::validate
