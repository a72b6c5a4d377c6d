#pragma once
// The child side of one check and the line it hands back: the check runs in
// a process of its own and writes its CheckReport as one JSON line on its
// standard output, which the parent reads.
#include <optional>
#include <string>

#include "vyxhost/validate/Check.h"

namespace vyxhost::validate {

std::string reportLine(const CheckReport& report);
// The report in a child's output, or nothing when there is none (the child
// ended before writing it).
std::optional<CheckReport> reportFromOutput(const std::string& output);

// Before a call that may crash or hang: says what it is on the report
// channel, so the parent can name the last call of a check that died.
// Does nothing outside a check's child process.
void noteCall(const std::string& call);
// The last call noted in a child's output, or an empty text.
std::string lastCallInOutput(const std::string& output);

// Runs `check` in this process and answers its report; an exception thrown
// out of the check fails it.
CheckReport runCheckBody(const Check& check, const CheckSettings& settings);

// Runs `check` in this process and writes its report line to standard output.
// Whatever the plug-in prints goes to standard error instead, so it cannot
// mix with the report. Answers the process's exit status.
int runCheckHere(const Check& check, const CheckSettings& settings);

}  // namespace vyxhost::validate
