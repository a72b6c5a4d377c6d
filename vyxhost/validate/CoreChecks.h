#pragma once
// The checks about the plug-in interface itself, one source file each.
#include "vyxhost/validate/Check.h"

namespace vyxhost::validate {

void runInterfaceCheck(const CheckSettings& settings, CheckReport& report);
void runParametersCheck(const CheckSettings& settings, CheckReport& report);
void runTimeCheck(const CheckSettings& settings, CheckReport& report);
void runDeterminismCheck(const CheckSettings& settings, CheckReport& report);

}  // namespace vyxhost::validate
