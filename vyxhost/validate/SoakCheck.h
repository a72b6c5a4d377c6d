#pragma once
#include "vyxhost/validate/Check.h"

namespace vyxhost::validate {

// Many frames of one instance with its settings changed every few frames:
// once warmed up, resident memory stays within a small allowance and the GL
// objects of each setting are the same count every time it comes back.
void runSoakCheck(const CheckSettings& settings, CheckReport& report);

}  // namespace vyxhost::validate
