/*
 * Loads the plug-in, applies the requested settings to a live instance and prints what that
 * instance then answers, as an aligned table or as JSON. probe() runs the steps in a fixed order:
 * describe first, because settings are resolved against the described parameters, then apply, then
 * read each value back. Both printers get the same description and probed values and differ only
 * in presentation. runProbe() owns the session and closes it whatever the outcome.
 */
#include "vyxhost/ProbeCommand.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "vyxhost/ParameterNotes.h"
#include "vyxhost/PluginOptions.h"
#include "vyxhost/PluginSession.h"

namespace vyxhost {

namespace {

// A probe instance needs a viewport; its size does not change the answers.
constexpr Size kProbeViewport = {64, 64};

// `info` points into the description's parameter vector, so that description has to outlive this
// entry and its vector must not grow in the meantime.
struct ProbedParameter {
  const ParameterInfo* info;
  float value;       // code 9
  std::string text;  // code 9 of text and file parameters
};

std::string number(float value) {
  char text[32];
  // %g keeps six significant digits and drops trailing zeros, so the float nearest 0.15 prints as
  // 0.15 and 1.0 as 1.
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string optionText(const ParameterInfo& parameter, float value) {
  // Negative values are raised to 0 first, since converting them to an unsigned type is undefined.
  // The fraction is cut off, so 1.9 picks label 1; an index past the last label is shown as a
  // number.
  const auto index = static_cast<std::size_t>(value < 0.0f ? 0.0f : value);
  if (index < parameter.optionLabels.size()) return parameter.optionLabels[index];
  return number(value);
}

std::string rangeText(const ParameterInfo& parameter) {
  if (parameter.type == FF_TYPE_OPTION) return std::to_string(parameter.optionLabels.size()) + " options";
  if (isTextType(parameter.type)) return "text";
  return number(parameter.minimum) + " .. " + number(parameter.maximum);
}

// Serves both the default and the value column, so the two are always formatted alike and can be
// compared by eye.
std::string valueText(const ProbedParameter& probed, bool defaultValue) {
  const ParameterInfo& parameter = *probed.info;
  if (isTextType(parameter.type)) return "\"" + (defaultValue ? parameter.defaultText : probed.text) + "\"";
  const float value = defaultValue ? parameter.defaultValue : probed.value;
  if (parameter.type == FF_TYPE_OPTION) return optionText(parameter, value);
  return number(value);
}

void printTable(const PluginDescription& description, const std::vector<ProbedParameter>& probed,
                const std::string& path, std::FILE* out) {
  std::fprintf(out, "%s  (ID %s, %s, FFGL API %u.%u, plug-in version %u.%u)\n", description.name.c_str(),
               description.uniqueId.c_str(), pluginTypeName(description.pluginType).c_str(), description.apiMajor,
               description.apiMinor, description.pluginMajor, description.pluginMinor);
  std::fprintf(out, "%s\n\n%zu parameters:\n", path.c_str(), probed.size());

  const std::vector<std::string> headings = {"#", "name", "display name", "type", "range", "default", "value"};
  std::vector<std::vector<std::string>> rows;
  for (const ProbedParameter& parameter : probed)
    rows.push_back({std::to_string(parameter.info->index), parameter.info->name, parameter.info->displayName,
                    parameterTypeName(parameter.info->type), rangeText(*parameter.info), valueText(parameter, true),
                    valueText(parameter, false)});
  std::vector<std::size_t> widths;
  // Widths start from the headings, so a column is never narrower than its title even when there
  // are no rows.
  for (const std::string& heading : headings) widths.push_back(heading.size());
  for (const auto& row : rows)
    for (std::size_t column = 0; column < row.size(); ++column)
      widths[column] = std::max(widths[column], row[column].size());
  auto printRow = [&](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t column = 0; column < cells.size(); ++column) {
      std::string cell = cells[column];
      // The last column is not padded, which keeps trailing spaces off the lines.
      if (column + 1 < cells.size()) cell.resize(widths[column], ' ');
      line += "  " + cell;
    }
    std::fprintf(out, "%s\n", line.c_str());
  };
  printRow(headings);
  for (std::size_t position = 0; position < rows.size(); ++position) {
    printRow(rows[position]);
    const ParameterInfo& parameter = *probed[position].info;
    // Under the name column.
    const std::string note = parameterNote(description.uniqueId, parameter.name);
    // A row puts two spaces before each cell, so the name starts at widths[0] + 4: the padding
    // gives widths[0] + 3 and the format's own space the last one. With a two-character index
    // column that is 5 + 1 = 6.
    if (!note.empty()) std::fprintf(out, "%*s %s\n", static_cast<int>(widths[0] + 3), "", note.c_str());
    if (parameter.optionLabels.empty() || parameter.type != FF_TYPE_OPTION) continue;
    std::string labels;
    for (std::size_t option = 0; option < parameter.optionLabels.size(); ++option)
      labels += (option ? ", " : "") + std::to_string(option) + " \"" + parameter.optionLabels[option] + "\"";
    // Under the name column.
    std::fprintf(out, "%*s options: %s\n", static_cast<int>(widths[0] + 3), "", labels.c_str());
  }
}

// The shortest decimal that reads back as the same float: 0.15, not the
// 0.15000000596046448 of the float widened to a double, so the document reads
// as the user typed it and a preset made from it sets the same values.
double shortestDecimal(float value) {
  char text[32];
  // to_chars writes no terminating zero, so one byte is held back for the one strtod needs.
  const std::to_chars_result written = std::to_chars(text, text + sizeof(text) - 1, value);
  // If the text did not fit, the plainly widened float is returned.
  if (written.ec != std::errc()) return value;
  *written.ptr = '\0';
  return std::strtod(text, nullptr);
}

// ordered_json keeps keys in the order they are inserted here, so the document reads from the
// plug-in down to its parameters. The "name" and "value" keys of each entry are what
// readPresetFile() looks for, so renaming either would stop the output from working as a preset.
void printJson(const PluginDescription& description, const std::vector<ProbedParameter>& probed,
               const std::string& path, std::FILE* out) {
  nlohmann::ordered_json json;
  json["plugin"] = path;
  json["id"] = description.uniqueId;
  json["name"] = description.name;
  json["type"] = pluginTypeName(description.pluginType);
  json["api_version"] = std::to_string(description.apiMajor) + "." + std::to_string(description.apiMinor);
  json["plugin_version"] = std::to_string(description.pluginMajor) + "." + std::to_string(description.pluginMinor);
  json["parameters"] = nlohmann::ordered_json::array();
  for (const ProbedParameter& parameter : probed) {
    const ParameterInfo& info = *parameter.info;
    nlohmann::ordered_json entry;
    entry["index"] = info.index;
    entry["name"] = info.name;
    entry["display_name"] = info.displayName;
    const std::string note = parameterNote(description.uniqueId, info.name);
    if (!note.empty()) entry["description"] = note;
    entry["type"] = parameterTypeName(info.type);
    entry["type_code"] = info.type;
    // Text parameters carry strings and no minimum or maximum; the others go through
    // shortestDecimal() so that float noise stays out of the document.
    if (isTextType(info.type)) {
      entry["default"] = info.defaultText;
      entry["value"] = parameter.text;
    } else {
      entry["minimum"] = shortestDecimal(info.minimum);
      entry["maximum"] = shortestDecimal(info.maximum);
      entry["default"] = shortestDecimal(info.defaultValue);
      entry["value"] = shortestDecimal(parameter.value);
    }
    if (info.type == FF_TYPE_OPTION) entry["options"] = info.optionLabels;
    entry["visible"] = info.visible;
    json["parameters"].push_back(entry);
  }
  std::fprintf(out, "%s\n", json.dump(2).c_str());
}

bool probe(PluginSession& session, const ParsedOptions& options, std::FILE* out, Failure& failure) {
  if (!session.load(options.has("plugin") ? options.value("plugin") : defaultPluginPath(), failure)) return false;
  if (!session.createInstance(kProbeViewport, failure)) return false;
  PluginDescription description;
  if (!session.describe(description, failure)) return false;
  std::vector<ParameterSetting> settings;
  // Everything is resolved before anything is sent, so a misspelt name in the last --set stops the
  // run before the instance is touched.
  if (!collectSettings(description.parameters, options.value("preset"), options.all("set"), settings, failure) ||
      !session.apply(settings, failure))
    return false;

  std::vector<ProbedParameter> probed;
  for (const ParameterInfo& parameter : description.parameters) {
    ProbedParameter entry{&parameter, 0.0f, {}};
    // Read after apply(), so this is the plug-in's own answer and shows any adjustment it made to
    // the value it was sent.
    const FFResult answer = session.library().parameter(session.instance(), parameter.index);
    if (isTextType(parameter.type)) {
      // A null text leaves the entry empty, which prints as "" in the table.
      if (const char* text = hostkit::textFromResult(answer)) entry.text = text;
    } else {
      entry.value = hostkit::floatFromResult(answer);
    }
    probed.push_back(entry);
  }
  if (options.has("json"))
    printJson(description, probed, session.path(), out);
  else
    printTable(description, probed, session.path(), out);
  return true;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<OptionSpec>& probeOptionSpecs() {
  static const std::vector<OptionSpec> specs = {
      pluginOption(),
      setOption(),
      presetOption(),
      {"json", 0, OptionType::Flag, "", "",
       "one JSON document instead of the table; the values as typed, so that it is itself a preset"},
  };
  return specs;
}

bool runProbe(const ParsedOptions& options, std::FILE* out, Failure& failure) {
  PluginSession session;
  const bool probed = probe(session, options, out, failure);
  // Runs after a failed probe too, and before the session is destroyed, because PluginSession does
  // not end its instance by itself.
  session.close();
  return probed;
}

std::string probeDescription() {
  return "Prints the plug-in's information record and its parameters: index, name,\n"
         "display name, type, range, default, the option labels, and the value a live\n"
         "instance answers after the --preset and --set given (as render applies them).\n";
}

}  // namespace vyxhost
