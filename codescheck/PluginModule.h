#pragma once
// A plug-in file loaded the way a host loads it (LoadLibraryW on Windows,
// dlopen elsewhere), with the two entry points a host looks up by name.
#include <memory>
#include <string>

#include "host/HostRecords.h"

namespace codescheck {

class PluginModule {
 public:
  // Answers null and says why in `error` when the file does not load or lacks
  // either entry point.
  static std::unique_ptr<PluginModule> open(const std::string& path, std::string* error);
  ~PluginModule();  // unloads the file
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  PlugMainFn plugMain() const { return plugMainFn; }
  SetLogCallbackFn setLogCallback() const { return setLogCallbackFn; }

 private:
  PluginModule() = default;

  void* handle = nullptr;
  PlugMainFn plugMainFn = nullptr;
  SetLogCallbackFn setLogCallbackFn = nullptr;
};

}  // namespace codescheck
