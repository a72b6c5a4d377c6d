#pragma once
#include "vyxhost/validate/Check.h"

namespace vyxhost::validate {

// A storm of output and input sizes, from 1x1 to the driver's texture limit
// and one above, thin ones, inputs allocated larger than their picture, a new
// size every frame: each frame succeeds with valid premultiplied output or
// fails cleanly, and a normal frame after a failure succeeds.
void runSizesCheck(const CheckSettings& settings, CheckReport& report);

}  // namespace vyxhost::validate
