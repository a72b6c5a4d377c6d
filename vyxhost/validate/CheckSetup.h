#pragma once
// What a check's child process does first, as a host does: load and
// initialise the plug-in, then make a GL context current.
#include <memory>
#include <string>

#include "hostkit/HeadlessContext.h"
#include "hostkit/PluginLibrary.h"
#include "vyxhost/validate/Check.h"

namespace vyxhost::validate {

// The module loaded and initialised (code 34): hosts initialise a module when
// they scan it, before any GL context exists. Null and a failed report when
// either goes wrong; the caller ends the library (code 2) when done.
std::unique_ptr<hostkit::PluginLibrary> openInitialisedPlugin(const std::string& path, CheckReport& report);

// A context made current with the host's GL entry points loaded; null and a
// failed report when there is no GL.
std::unique_ptr<hostkit::HeadlessContext> makeCheckContext(CheckReport& report,
                                                           const hostkit::HeadlessContext* shareWith = nullptr);

}  // namespace vyxhost::validate
