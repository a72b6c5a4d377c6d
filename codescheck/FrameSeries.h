#pragma once
// Short runs of frames whose pixels can be compared between builds: for each
// of a few fixed settings, a fresh instance draws a moving figure at fixed
// host times and tempo. Since nothing in a run depends on the wall clock, the
// same plug-in code on the same GL driver should give the same pictures on
// every platform.
#include <string>

#include "codescheck/PluginCalls.h"
#include "codescheck/Report.h"

namespace codescheck {

// Needs a current GL context. With a folder, writes every frame there as
// SETTING-INDEX.pam (see PamFile.h); the folder must exist.
void checkFrameSeries(const PluginCalls& calls, Report& report, const std::string& framesFolder);

}  // namespace codescheck
