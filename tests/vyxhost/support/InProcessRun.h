#pragma once
#include <string>
#include <vector>

#include "tests/vyxhost/support/VyxhostRun.h"

namespace vyxhosttest {

// Runs a vyxhost command line in this test process, through the same
// runCommandLine the executable's main() calls: in `folder` (the current one
// when empty), standard input from /dev/null, both output streams collected,
// and the status the executable would exit with. It saves the start of an
// executable (FFmpeg's libraries, an EGL display) per case.
//
// What a command changes for the whole process is put back afterwards: the
// environment switches it sets, its signal handlers, FFmpeg's log level and
// the current folder. The plug-in is unloaded when its session closes, so
// its load-time settings (FX_DEBUG_VIEW, FX_PASS_TIMES, the clock mode) start
// afresh for each run; a run that leaves it loaded fails the test. With
// VYX_KEEP_PLUGIN_LOADED, which keeps it loaded on purpose, the command line
// runs in the executable instead.
//
// Not for runs whose point is a process: signals, crashes, or commands
// that start this executable again (validate's checks).
RunResult runInProcess(const std::vector<std::string>& arguments, const std::string& folder = {});

// runInProcess for a `validate` command line, its checks run in this process
// too instead of a child process each (vyxhost::validate::CheckPlacement);
// the determinism check's two render processes start the built executable.
// Crash isolation and time limits go with the child processes: for runs
// whose checks end, which is every run that is not about those.
RunResult runValidateInProcess(const std::vector<std::string>& arguments, const std::string& folder = {});

}  // namespace vyxhosttest
