#pragma once
#include <string>
#include <vector>

#include "vyxhost/Command.h"

namespace vyxhost {

// vyxhost's commands, in the order `vyxhost --help` lists them.
const std::vector<Command>& commands();

// The command of that name, or null.
const Command* findCommand(const std::string& name);

// "probe, render, bench or validate": what an unknown command is told.
std::string commandNamesText();

}  // namespace vyxhost
