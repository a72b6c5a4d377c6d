#pragma once
// One named check of `vyxhost validate`. Each check runs in a child process of
// its own (a crash or a hang ends that check only), makes its own GL contexts
// and loads the plug-in itself, and fills a CheckReport that the child hands
// back to the parent.
#include <cstdint>
#include <string>
#include <vector>

namespace vyxhost::validate {

struct CheckSettings {
  std::string pluginPath;
  // 1 (quick, the order real hosts use) to 10 (many and long random cases).
  int strictness = 5;
  // Every random choice of a check comes from this seed, so a failure replays
  // with `--seed N --only NAME`.
  std::uint64_t seed = 1;
};

struct CheckReport {
  bool passed = true;
  // For a failure: the call that failed and what was wrong, on one line, e.g.
  // "code 17 (process frame) at 1x1: GL error 0x0502 left set".
  std::string failedCall;
  long cases = 0;   // cases tried (a parameter value, a size, an order...)
  long frames = 0;  // frames the plug-in processed

  // Keeps the first failure; answers false so a check can `return report.fail(...)`.
  bool fail(std::string call) {
    if (passed) failedCall = std::move(call);
    passed = false;
    return false;
  }
};

using CheckBody = void (*)(const CheckSettings& settings, CheckReport& report);

struct Check {
  const char* name;     // "interface", "parameters", "gl-state", ... as --only takes it
  const char* summary;  // one line for `validate --list` and the help
  CheckBody body;
  // Seconds the child may take at strictness 10; less at lower strictness.
  double timeLimitSeconds;
};

}  // namespace vyxhost::validate
