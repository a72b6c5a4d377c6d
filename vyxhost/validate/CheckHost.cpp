/*
 * Acts as the host for one plug-in: open() loads and initialises the module and makes a GL context
 * current, instances then come and go through that module, and close() ends the library.
 */
#include "vyxhost/validate/CheckHost.h"

#include "vyxhost/validate/CheckSetup.h"

namespace vyxhost::validate {

bool CheckHost::open(const std::string& pluginPath, CheckReport& report) {
  module = openInitialisedPlugin(pluginPath, report);
  if (!module) return false;
  // Set before the context is made, so close() still deinitialises the module when only the
  // context failed.
  initialised = true;
  context = makeCheckContext(report);
  return context != nullptr;
}

void CheckHost::releaseContext() const { hostkit::HeadlessContext::releaseCurrent(); }

bool CheckHost::makeContextCurrent() const { return context && context->makeCurrent(); }

void CheckHost::close() {
  // The flag makes a second close(), or one after a failed load, do nothing.
  if (module && initialised) module->deinitialise();
  initialised = false;
}

hostkit::PluginInstance CheckHost::createInstance(int width, int height, CheckReport& report) const {
  const HostViewport viewport{0, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  // Dereferences `module` unchecked: open() must have loaded it first.
  hostkit::PluginInstance instance = module->instantiate(viewport);
  if (!instance)
    report.fail("code 18 (instantiate) at " + std::to_string(width) + "x" + std::to_string(height) +
                " answered failure");
  return instance;
}

void CheckHost::destroyInstance(hostkit::PluginInstance& instance) const {
  if (instance) module->deinstantiate(instance);
}

bool CheckHost::describe(hostkit::PluginInstance instance, PluginDescription& description, CheckReport& report) const {
  std::string error;
  if (!describePlugin(*module, instance, description, error)) return report.fail("describing the plug-in: " + error);
  return true;
}

}  // namespace vyxhost::validate
