#pragma once
#include <functional>
#include <optional>
#include <string>

namespace platform {

// An environment variable's value, or nothing when it is not set. Code that
// reads the environment takes one of these, so tests can hand in their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process's own environment.
std::optional<std::string> processEnvironment(const char* name);

}  // namespace platform
