#pragma once
// Some behaviours are decided once per process (the clock mode at the first
// frame, the GL loader at the first instance), so each case of them needs a
// process of its own. CTest starts one per case with the environment it needs
// (see tests/instance/CMakeLists.txt). Run by hand without a filter, only the
// first case of the binary runs; the others skip instead of failing on state
// an earlier case left behind.
#include <gtest/gtest.h>

namespace instancetest {

// True when this process is free for `caseName` or already given to it.
bool claimProcessFor(const char* caseName);

}  // namespace instancetest

#define VYX_REQUIRE_OWN_PROCESS(caseName)                                               \
  do {                                                                                  \
    if (!::instancetest::claimProcessFor(caseName))                                     \
      GTEST_SKIP() << caseName << " needs a process of its own (run it through CTest)"; \
  } while (0)
