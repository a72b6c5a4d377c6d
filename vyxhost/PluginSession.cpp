/*
 * Finds the plug-in file and takes one instance of it through its life. load() opens and
 * initialises the module, createInstance() needs that module and adds a current GL context, and
 * describe() and apply() then work on the two together. collectSettings() sits between those last
 * two: it resolves names against the described parameters and yields the list that apply() sends.
 * close() undoes the steps in reverse and copes with a session that stopped halfway.
 */
#include "vyxhost/PluginSession.h"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <system_error>

#include "vyxhost/PresetFile.h"

namespace vyxhost {

#ifndef VYXHOST_INSTALLED_PLUGIN_DIR
#error "VYXHOST_INSTALLED_PLUGIN_DIR comes from cmake/Install.cmake"
#endif

namespace {

constexpr const char* kPluginFile = "VyxGlowFigures.so";

}  // namespace

std::string executableFolder() {
  char executable[PATH_MAX];
  // readlink writes no terminating zero, so the string below is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
  if (length <= 0) return {};
  const std::string path(executable, static_cast<std::size_t>(length));
  // The slash is kept: "/opt/bin/vyxhost" gives "/opt/bin/", to which a file name can be appended
  // directly.
  return path.substr(0, path.find_last_of('/') + 1);
}

std::string defaultPluginPath() {
  const std::string folder = executableFolder();
  if (folder.empty()) return kPluginFile;
  // The build tree keeps the two side by side; an installed vyxhost finds the
  // plug-in where the install put it, wherever the prefix was.
  const std::string beside = folder + kPluginFile;
  // With an error_code, a folder that cannot be examined counts as not holding the file instead of
  // throwing.
  std::error_code error;
  if (std::filesystem::exists(beside, error)) return beside;
  const std::filesystem::path installed = std::filesystem::path(VYXHOST_INSTALLED_PLUGIN_DIR) / kPluginFile;
  if (installed.is_absolute()) return installed.string();
  // A relative install folder is taken from the executable, not the current folder: "/opt/bin/"
  // with "../lib" gives "/opt/lib/VyxGlowFigures.so".
  return (std::filesystem::path(folder) / installed).lexically_normal().string();
}

std::string installedPluginFolderText() {
  const std::filesystem::path installed(VYXHOST_INSTALLED_PLUGIN_DIR);
  return installed.is_absolute() ? installed.string() : installed.string() + " relative to vyxhost's folder";
}

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from == to) return text;
  // The search resumes behind the inserted text, so a replacement that contains `from` is not
  // replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

bool PluginSession::load(const std::string& path, Failure& failure) {
  pluginPath = path;
  std::string error;
  // A bare file name means the file here, not a search of the library path;
  // messages show the path as the user gave it.
  const std::string loadPath = path.find('/') == std::string::npos ? "./" + path : path;
  module = hostkit::PluginLibrary::open(loadPath, &error);
  // For "a.so" the loader was given "./a.so"; the message is turned back to "a.so".
  if (!module) return failure.set(kExitPluginUnusable, replaceAll(error, loadPath, path));
  const PluginInfoRecord* info = module->info();
  if (!info) return failure.set(kExitPluginUnusable, "plug-in " + path + " answers no information record");
  // Hosts initialise a module before anything else; a refusal ends it here.
  if (hostkit::isFailure(module->initialise()))
    return failure.set(kExitPluginUnusable, "plug-in " + path + " failed to initialise");
  // Set only after success, so close() does not deinitialise a module that refused to initialise.
  initialised = true;
  return true;
}

bool PluginSession::createInstance(Size viewport, Failure& failure) {
  std::string error;
  // The order matters: GL functions are loaded with the context current, and the plug-in is
  // instantiated only once both are in place, since it may create GL objects at that point.
  context = hostkit::HeadlessContext::create(&error);
  if (!context) return failure.set(kExitRunFailed, "no OpenGL 4.1 context: " + error);
  if (!context->makeCurrent()) return failure.set(kExitRunFailed, "cannot make the OpenGL context current");
  if (!hostkit::HeadlessContext::loadHostGL(&error)) return failure.set(kExitRunFailed, "cannot load OpenGL: " + error);
  const HostViewport record{0, 0, static_cast<std::uint32_t>(viewport.width),
                            static_cast<std::uint32_t>(viewport.height)};
  const auto started = std::chrono::steady_clock::now();
  pluginInstance = module->instantiate(record);
  instantiationMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (!pluginInstance)
    return failure.set(kExitPluginUnusable, "plug-in " + pluginPath + " failed to create an instance");
  return true;
}

bool PluginSession::describe(PluginDescription& description, Failure& failure) const {
  std::string error;
  if (!describePlugin(*module, pluginInstance, description, error))
    return failure.set(kExitPluginUnusable, "plug-in " + pluginPath + ": " + error);
  return true;
}

// Stops at the first refusal; settings sent before it stay in effect in the instance.
bool PluginSession::apply(const std::vector<ParameterSetting>& settings, Failure& failure) const {
  for (const ParameterSetting& setting : settings) {
    const FFResult result = setting.isText
                                ? module->setParameterText(pluginInstance, setting.index, setting.text.c_str())
                                : module->setParameterFloat(pluginInstance, setting.index, setting.value);
    if (hostkit::isFailure(result))
      return failure.set(kExitPluginUnusable,
                         "the plug-in refused the value of parameter " + std::to_string(setting.index));
  }
  return true;
}

void PluginSession::close() {
  // The instance ends before its module does. If the context cannot be made current, the
  // deinstantiate call is left out, as it would run without the GL context that the instance was
  // created in.
  if (pluginInstance && context && context->makeCurrent()) module->deinstantiate(pluginInstance);
  // Clearing the handle and the flag makes a second close() do nothing.
  pluginInstance = {};
  if (module && initialised) module->deinitialise();
  initialised = false;
}

bool collectSettings(const std::vector<ParameterInfo>& parameters, const std::string& presetPath,
                     const std::vector<std::string>& setArguments, std::vector<ParameterSetting>& settings,
                     Failure& failure) {
  // The preset goes in first because apply() sends settings in list order: a --set for the same
  // parameter is sent later and so overrides it. Duplicates are kept, not merged. On failure
  // `settings` may already hold some entries.
  if (!presetPath.empty() && !readPresetFile(presetPath, parameters, settings, failure)) return false;
  for (const std::string& argument : setArguments) {
    ParameterSetting setting;
    if (!resolveSetArgument(parameters, argument, setting, failure)) return false;
    settings.push_back(setting);
  }
  return true;
}

}  // namespace vyxhost
