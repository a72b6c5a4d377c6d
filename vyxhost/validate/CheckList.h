#pragma once
#include <string>
#include <vector>

#include "vyxhost/validate/Check.h"

namespace vyxhost::validate {

// Every check of `vyxhost validate`, in the order they run.
std::vector<Check> allChecks();

// The check called `name`, or null.
const Check* findCheck(const std::vector<Check>& checks, const std::string& name);

}  // namespace vyxhost::validate
