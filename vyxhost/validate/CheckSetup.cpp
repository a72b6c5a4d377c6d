/*
 * Does the two opening steps of a check, plug-in first and GL context second; each step answers
 * null after writing the reason to the report.
 */
#include "vyxhost/validate/CheckSetup.h"

namespace vyxhost::validate {

std::unique_ptr<hostkit::PluginLibrary> openInitialisedPlugin(const std::string& path, CheckReport& report) {
  std::string error;
  // A bare file name is the file in the current folder, not one the loader searches for.
  const std::string loadPath = path.find('/') == std::string::npos ? "./" + path : path;
  std::unique_ptr<hostkit::PluginLibrary> module = hostkit::PluginLibrary::open(loadPath, &error);
  if (!module) {
    report.fail("loading the plug-in: " + error);
    return nullptr;
  }
  // Returning null from here destroys `module`, so the caller has no library to end after a failed
  // initialise.
  if (hostkit::isFailure(module->initialise())) {
    report.fail("code 34 (initialise) answered failure");
    return nullptr;
  }
  return module;
}

std::unique_ptr<hostkit::HeadlessContext> makeCheckContext(CheckReport& report,
                                                           const hostkit::HeadlessContext* shareWith) {
  std::string error;
  std::unique_ptr<hostkit::HeadlessContext> context = hostkit::HeadlessContext::create(&error, shareWith);
  // The order matters: GL entry points are loaded only once the context is current, and || stops
  // at the first step that fails.
  if (!context || !context->makeCurrent() || !hostkit::HeadlessContext::loadHostGL(&error)) {
    report.fail("making a GL context: " + error);
    return nullptr;
  }
  return context;
}

}  // namespace vyxhost::validate
