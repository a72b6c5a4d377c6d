/*
 * Turns a plug-in's raw answers into a PluginDescription and its numeric type codes into words.
 * describePlugin() reads the information records first, then walks the parameters by index, where
 * the type of each decides how its default is decoded and whether option labels are asked for. A
 * missing information record, parameter count or parameter name ends the walk with an error; other
 * gaps get a fallback.
 */
#include "vyxhost/PluginDescription.h"

#include <cstring>
#include <iterator>

namespace vyxhost {

namespace {

// A record field may fill its whole width without a terminating zero, so the scan stops at
// `length`.
std::string fixedText(const char* bytes, std::size_t length) { return std::string(bytes, strnlen(bytes, length)); }

}  // namespace

std::string parameterTypeName(std::uint32_t type) {
  struct TypeName {
    std::uint32_t type;
    const char* name;
  };
  static const TypeName kNames[] = {{FF_TYPE_BOOLEAN, "boolean"},
                                    {FF_TYPE_EVENT, "event"},
                                    {FF_TYPE_RED, "red"},
                                    {FF_TYPE_GREEN, "green"},
                                    {FF_TYPE_BLUE, "blue"},
                                    {FF_TYPE_STANDARD, "standard"},
                                    {FF_TYPE_OPTION, "option"},
                                    {FF_TYPE_BUFFER, "buffer"},
                                    {FF_TYPE_INTEGER, "integer"},
                                    {FF_TYPE_FILE, "file"},
                                    {FF_TYPE_TEXT, "text"},
                                    {FF_TYPE_HUE, "hue"},
                                    {FF_TYPE_SATURATION, "saturation"},
                                    {FF_TYPE_BRIGHTNESS, "brightness"},
                                    {FF_TYPE_ALPHA, "alpha"}};
  for (const TypeName& entry : kNames)
    if (entry.type == type) return entry.name;
  // An unlisted code stays visible as its number, so 9999 would read "type 9999".
  return "type " + std::to_string(type);
}

bool isTextType(std::uint32_t type) { return type == FF_TYPE_TEXT || type == FF_TYPE_FILE; }

std::string pluginTypeName(std::uint32_t type) {
  static const char* const kNames[] = {"effect", "source", "mixer"};  // by FFGL type code
  // Codes 0 to 2 index the table; 3 is past its end and gives "type 3".
  return type < std::size(kNames) ? kNames[type] : "type " + std::to_string(type);
}

bool describePlugin(const hostkit::PluginLibrary& library, hostkit::PluginInstance instance,
                    PluginDescription& description, std::string& error) {
  const PluginInfoRecord* info = library.info();
  if (!info) {
    error = "the plug-in answers no information record";
    return false;
  }
  // Parameters are appended below, so entries from an earlier call have to go first. A failure
  // further down leaves the description partly filled.
  description = {};
  description.uniqueId = fixedText(info->uniqueId, sizeof info->uniqueId);
  description.name = fixedText(info->name, sizeof info->name);
  description.apiMajor = info->apiMajorVersion;
  description.apiMinor = info->apiMinorVersion;
  description.pluginType = info->pluginType;
  // This record is optional: without it the plug-in version stays 0.0.
  if (const PluginExtendedInfoRecord* extended = library.extendedInfo()) {
    description.pluginMajor = extended->pluginMajorVersion;
    description.pluginMinor = extended->pluginMinorVersion;
  }

  const FFResult count = library.parameterCount();
  // Tested before the cast below, which would turn a failure code into a loop bound.
  if (hostkit::isFailure(count)) {
    error = "the plug-in does not say how many parameters it has";
    return false;
  }
  for (std::uint32_t index = 0; index < static_cast<std::uint32_t>(count); ++index) {
    ParameterInfo parameter;
    parameter.index = index;
    const char* name = library.parameterName(index);
    if (!name) {
      error = "the plug-in names no parameter " + std::to_string(index);
      return false;
    }
    parameter.name = name;
    parameter.type = static_cast<std::uint32_t>(library.parameterType(index));
    const FFResult defaultResult = library.parameterDefault(index);
    // The same FFResult holds either a text or a float, and only the type tells which, so the type
    // is fetched first. A null text leaves defaultText empty.
    if (isTextType(parameter.type)) {
      if (const char* text = hostkit::textFromResult(defaultResult)) parameter.defaultText = text;
    } else {
      parameter.defaultValue = hostkit::floatFromResult(defaultResult);
    }
    library.range(index, &parameter.minimum, &parameter.maximum);
    if (parameter.type == FF_TYPE_OPTION) {
      const FFResult elements = library.elementCount(index, instance);
      // A failed count means no labels at all. A missing label still takes an empty entry, because
      // a label's position in the vector is its option index.
      for (std::uint32_t element = 0; !hostkit::isFailure(elements) && element < elements; ++element) {
        const char* label = library.elementName(index, element, instance);
        parameter.optionLabels.push_back(label ? label : "");
      }
    }
    parameter.visible = library.visibility(index, instance) != 0;
    char displayName[256] = {};
    // Without an instance, or when the call fails or yields an empty text, the plain name stands
    // in.
    if (instance && !hostkit::isFailure(library.parameterDisplayName(instance, index, displayName, sizeof displayName)))
      parameter.displayName = fixedText(displayName, sizeof displayName);
    if (parameter.displayName.empty()) parameter.displayName = parameter.name;
    description.parameters.push_back(std::move(parameter));
  }
  return true;
}

}  // namespace vyxhost
