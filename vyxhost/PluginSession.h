#pragma once
#include <memory>
#include <string>
#include <vector>

#include "hostkit/HeadlessContext.h"
#include "hostkit/PluginLibrary.h"
#include "vyxhost/Failure.h"
#include "vyxhost/ParameterArguments.h"
#include "vyxhost/PluginDescription.h"
#include "vyxhost/ValueParsing.h"

namespace vyxhost {

// The plug-in VyxGlowFigures.so beside the running executable when it is
// there, else the one in the folder the install rules put it in.
std::string defaultPluginPath();
// The running executable's folder, with a trailing slash; empty when unknown.
std::string executableFolder();
// The folder defaultPluginPath() falls back on, in words for the help texts.
std::string installedPluginFolderText();

// One loaded plug-in with one instance on a headless GL context of its own,
// set up and torn down in the order a host uses. close() must be called
// before the session goes away: the instance is ended with the context
// current, which a destructor cannot promise.
class PluginSession {
 public:
  PluginSession() = default;
  PluginSession(const PluginSession&) = delete;
  PluginSession& operator=(const PluginSession&) = delete;

  // Loads the module (failure status kExitPluginUnusable).
  bool load(const std::string& pluginPath, Failure& failure);
  // Makes a GL context current and creates an instance for a viewport of
  // `viewport` (kExitRunFailed without GL, kExitPluginUnusable when the
  // plug-in refuses the instance).
  bool createInstance(Size viewport, Failure& failure);
  // Codes 0, 13 and the parameter queries, display names from the instance.
  bool describe(PluginDescription& description, Failure& failure) const;
  // Code 8 for each setting, in order.
  bool apply(const std::vector<ParameterSetting>& settings, Failure& failure) const;
  // Ends the instance (code 19) and the library's prototype (code 2). Safe twice.
  void close();

  // Wall milliseconds of the host call that created the instance (code 18),
  // the context's creation not included.
  double instantiationMilliseconds() const { return instantiationMs; }

  const hostkit::PluginLibrary& library() const { return *module; }
  hostkit::PluginInstance instance() const { return pluginInstance; }
  const std::string& path() const { return pluginPath; }

 private:
  std::string pluginPath;
  std::unique_ptr<hostkit::PluginLibrary> module;
  std::unique_ptr<hostkit::HeadlessContext> context;
  hostkit::PluginInstance pluginInstance;
  bool initialised = false;
  double instantiationMs = 0.0;
};

// Settings from --preset (first) and then every --set, resolved against the
// plug-in's parameters.
bool collectSettings(const std::vector<ParameterInfo>& parameters, const std::string& presetPath,
                     const std::vector<std::string>& setArguments, std::vector<ParameterSetting>& settings,
                     Failure& failure);

}  // namespace vyxhost
