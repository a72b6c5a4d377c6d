/*
 * Looks up an environment variable, telling an unset one from an empty one.
 */
#include "platform/Environment.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> processEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace platform
