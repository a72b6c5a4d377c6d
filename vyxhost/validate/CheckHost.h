#pragma once
// What the interface, parameters, time and determinism checks' child
// processes need to act as a host: the plug-in loaded and initialised, a GL
// context current, instances and the plug-in's description. Their frames are
// drawn by a FrameRig.
#include <cstdint>
#include <memory>
#include <string>

#include "hostkit/HeadlessContext.h"
#include "hostkit/PluginLibrary.h"
#include "vyxhost/PluginDescription.h"
#include "vyxhost/validate/Check.h"

namespace vyxhost::validate {

class CheckHost {
 public:
  // Loads and initialises the module (code 34) as hosts do first, then makes
  // a context current. On failure says why in `report`.
  bool open(const std::string& pluginPath, CheckReport& report);
  // Ends the library (code 2). The module stays loaded until the object goes.
  void close();

  const hostkit::PluginLibrary& library() const { return *module; }

  // Hosts ask a module about itself before they have a GL context; these
  // let a check do the same, and make the context current again.
  void releaseContext() const;
  bool makeContextCurrent() const;

  // Code 18 for a viewport of width x height at the origin; a refusal fails `report`.
  hostkit::PluginInstance createInstance(int width, int height, CheckReport& report) const;
  // Code 19 with the context current.
  void destroyInstance(hostkit::PluginInstance& instance) const;

  // The parameters as a host reads them (through `instance` where a code takes one).
  bool describe(hostkit::PluginInstance instance, PluginDescription& description, CheckReport& report) const;

 private:
  std::unique_ptr<hostkit::PluginLibrary> module;
  std::unique_ptr<hostkit::HeadlessContext> context;
  bool initialised = false;
};

}  // namespace vyxhost::validate
