#pragma once
// The codes about the library as a whole: information records, capabilities,
// the prototype's text, codes nobody answers, and instance codes sent without
// an instance.
#include "codescheck/PluginCalls.h"
#include "codescheck/Report.h"

namespace codescheck {

void checkInitialise(const PluginCalls& calls, Report& report);
void checkInformation(const PluginCalls& calls, Report& report);
void checkExtendedInformation(const PluginCalls& calls, Report& report);
void checkCapabilities(const PluginCalls& calls, Report& report);
void checkShortName(const PluginCalls& calls, Report& report);
void checkThumbnail(const PluginCalls& calls, Report& report);
void checkUnknownCodes(const PluginCalls& calls, Report& report);
void checkInstanceCodesWithoutInstance(const PluginCalls& calls, Report& report);
void checkDeinitialise(const PluginCalls& calls, Report& report);

}  // namespace codescheck
