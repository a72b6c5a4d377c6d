#include "vyxhost/PresetFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "vyxhost/PluginSession.h"
#include "vyxhost/PresetLookup.h"

namespace vyxhost {

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the
// position and the reason that follow are what a user needs.
std::string withoutExceptionTag(const std::string& message) {
  const std::size_t end = message.find("] ");
  return message.rfind("[json.", 0) == 0 && end != std::string::npos ? message.substr(end + 2) : message;
}

}  // namespace

bool readPresetFile(const std::string& given, const std::vector<ParameterInfo>& parameters,
                    std::vector<ParameterSetting>& settings, Failure& failure) {
  // A look may be given by name; a path that exists is read as it is, so
  // that its own errors (a folder, no permission) are the ones reported.
  std::string path = given;
  std::error_code missing;
  if (!std::filesystem::exists(given, missing)) {
    const std::vector<std::string> candidates = presetCandidates(given, executableFolder());
    path = findPreset(given, executableFolder());
    if (path.empty() && candidates.size() > 1) {
      std::string tried;
      for (const std::string& candidate : candidates) tried += (tried.empty() ? "" : ", ") + candidate;
      return failure.set(kExitBadArguments, "preset " + given + ": No such file or look (tried " + tried + ")");
    }
    if (path.empty()) path = given;
  }
  const std::string where = "preset " + path + ": ";
  std::ifstream file(path, std::ios::binary);
  if (!file) return failure.set(kExitBadArguments, where + std::strerror(errno));
  std::stringstream contents;
  contents << file.rdbuf();
  if (file.bad()) return failure.set(kExitBadArguments, where + "cannot be read");

  nlohmann::ordered_json preset;
  try {
    preset = nlohmann::ordered_json::parse(contents.str());
  } catch (const nlohmann::json::exception& error) {
    return failure.set(kExitBadArguments, where + withoutExceptionTag(error.what()));
  }
  if (!preset.is_object())
    return failure.set(kExitBadArguments, where + "expected an object of parameter names to values");
  // What `vyxhost probe --json` writes is a preset too: its "parameters"
  // entries name each parameter and hold the instance's value.
  const auto listed = preset.find("parameters");
  if (listed != preset.end() && listed->is_array()) {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const nlohmann::ordered_json& entry : *listed) {
      if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("value"))
        return failure.set(kExitBadArguments, where + "every entry of \"parameters\" needs a \"name\" and a \"value\"");
      values[entry["name"].get<std::string>()] = entry["value"];
    }
    preset = std::move(values);
  }

  for (const auto& [key, value] : preset.items()) {
    std::string error;
    const ParameterInfo* parameter = findParameter(parameters, key, error);
    if (!parameter) return failure.set(kExitBadArguments, where + error);
    ParameterSetting setting;
    bool resolved = false;
    if (value.is_number()) {
      resolved = settingFromNumber(*parameter, value.get<double>(), setting, error);
    } else if (value.is_string()) {
      resolved = settingFromText(*parameter, value.get<std::string>(), setting, error);
    } else if (value.is_boolean()) {
      resolved = settingFromNumber(*parameter, value.get<bool>() ? 1.0 : 0.0, setting, error);
    } else {
      error = key + ": expected a number, a text or true/false";
    }
    if (!resolved) return failure.set(kExitBadArguments, where + error);
    settings.push_back(setting);
  }
  return true;
}

}  // namespace vyxhost
