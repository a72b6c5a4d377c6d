#pragma once
#include <string>

namespace vyxhost {

// Exit statuses, documented in the usage text and the README.
enum ExitStatus : int {
  kExitSuccess = 0,
  kExitRunFailed = 1,       // input, output, GL or a frame the plug-in refused
  kExitBadArguments = 2,    // command line, parameter values, preset file
  kExitPluginUnusable = 3,  // the plug-in does not load or makes no instance
  kExitInterrupted = 130,   // stopped by SIGINT or SIGTERM, as shells report a Ctrl-C
};

// What went wrong, as the one line the user sees, and the status to exit with.
struct Failure {
  int status = kExitSuccess;
  std::string message;

  bool set(int newStatus, std::string text) {
    status = newStatus;
    message = std::move(text);
    return false;  // so callers can `return failure.set(...)`
  }
};

}  // namespace vyxhost
