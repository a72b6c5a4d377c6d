/*
 * The first non-empty case name to arrive owns the process until exit.
 */
#include "tests/instance/support/ProcessCase.h"

#include <string>

namespace instancetest {

bool claimProcessFor(const char* caseName) {
  static std::string owner;
  if (owner.empty()) owner = caseName;
  return owner == caseName;
}

}  // namespace instancetest
