/*
 * Asks for the parameter count, then builds one ParameterCheck per index and runs it, which sends
 * that parameter's codes in a fixed order and adds a line for each answer. The type is asked
 * before the default, because it decides whether the default is read as a text address or as float
 * bits. Counts that come from the plug-in are capped before they drive a loop. No instance is
 * passed in any call made here.
 */
#include "codescheck/ParameterChecks.h"

#include <algorithm>
#include <string>

#include "codescheck/ExpectedPlugin.h"
#include "codescheck/HostTexts.h"

namespace codescheck {

namespace {

// Beyond these a count is nonsense; the check reads no further than this.
constexpr std::uint64_t kMostParameters = 1024;
constexpr std::uint64_t kMostListEntries = 4096;

// For these two types the default is the address of a text; for the rest it is a float in the low
// 32 bits.
bool holdsText(std::uint64_t type) { return type == FF_TYPE_TEXT || type == FF_TYPE_FILE; }

// The failure word has to be caught before the cap, or it would count as a large number of
// entries. An answer of 5000 gives 4096 reads, and a failure gives none.
std::uint64_t entriesToRead(FFResult count) { return count == FF_FAIL ? 0 : std::min(count, kMostListEntries); }

// The questions about a single parameter. It keeps references to the calls and the report, so both
// must outlive it, and its prefix starts each key, as in "param 3 name".
class ParameterCheck {
 public:
  ParameterCheck(const PluginCalls& calls, Report& report, std::uint32_t index)
      : calls(calls), report(report), index(index), prefix("param " + std::to_string(index) + " ") {}

  // The order of these steps is the order of the report lines, so moving one changes the report
  // even when the plug-in answers the same.
  void run() {
    checkName();
    const FFResult type = calls.call(FF_GET_PARAMETER_TYPE, index);
    report.add(prefix + "type", resultText(type));
    if (holdsText(type))
      checkTextDefault();
    else
      checkFloatDefault(type);
    checkGroup();
    report.add(prefix + "usage", resultText(calls.call(FF_GET_PARAMETER_USAGE, index)));
    checkElements();
    report.add(prefix + "visible", resultText(calls.call(FF_GET_PARAM_VISIBILITY, index)));
    checkFileExtensions();
    report.add(prefix + "index marks", resultText(calls.call(FF_GET_NUM_PARAM_ELEMENT_INDEX, index)));
  }

 private:
  // A null text is only recorded here, since some texts may be absent; a caller that needs one,
  // such as checkName, adds its own failure. A text without a terminator fails for each caller.
  void addText(const std::string& key, const AddressedText& text) {
    report.add(prefix + key, text.present ? quoted(text.text.data(), text.text.size()) : "null");
    if (text.present && !text.terminated) {
      report.fail(prefix + key + ": no terminator within " + std::to_string(kTextLimit) + " bytes");
    }
  }

  void checkName() {
    const AddressedText name = textAt(calls.call(FF_GET_PARAMETER_NAME, index));
    addText("name", name);
    if (!name.present)
      report.fail(prefix + "name: none");
    else if (name.text.empty())
      report.fail(prefix + "name: empty");
  }

  void checkTextDefault() { addText("default", textAt(calls.call(FF_GET_PARAMETER_DEFAULT, index))); }

  void checkFloatDefault(FFResult type) {
    const FFResult answer = calls.call(FF_GET_PARAMETER_DEFAULT, index);
    // Carries the index in and the range out. Minimum and maximum start at 0, so a plug-in that
    // does not fill them in is reported with a range of 0 to 0.
    RangeRecord range{index, 0.0f, 0.0f};
    const FFResult rangeResult = calls.callWith(FF_GET_RANGE, &range);
    if (answer == FF_FAIL) {
      report.add(prefix + "default", "fail");
      report.fail(prefix + "default: none");
    } else {
      report.add(prefix + "default", floatText(floatOfResult(answer)));
    }
    report.add(prefix + "range", floatText(range.minimum) + " .. " + floatText(range.maximum) + " (answer " +
                                     resultText(rangeResult) + ")");
    // Without a default there is nothing to compare, but the range line above has been added all
    // the same.
    if (answer == FF_FAIL) return;
    const float value = floatOfResult(answer);
    // An option's default is the index of its selected entry, while its range
    // stays 0 to 1: its default must be one of its entries' values instead.
    if (type == FF_TYPE_OPTION) {
      // Example: an option whose entries have the values 0, 1 and 2 may have the default 2,
      // although that lies above its range of 0 to 1.
      if (!isEntryValue(value)) {
        report.fail(prefix + "default " + floatText(value) + " is none of the option's entry values");
      }
    } else if (!(value >= range.minimum && value <= range.maximum)) {
      // Both bounds are allowed values. The condition is a negated "inside" test, so a NaN
      // default, for which each comparison is false, ends up here too.
      report.fail(prefix + "default " + floatText(value) + " is outside its range " + floatText(range.minimum) +
                  " .. " + floatText(range.maximum));
    }
  }

  // Asks for the entry values again and stops at the first match. The comparison is exact, so a
  // default that differs from its entry by one rounding step does not match; entries that answer
  // the failure word are passed over.
  bool isEntryValue(float value) const {
    const std::uint64_t count = entriesToRead(calls.call(FF_GET_NUM_PARAMETER_ELEMENTS, index));
    for (std::uint32_t element = 0; element < count; ++element) {
      const ElementPairRecord pair{index, element};
      const FFResult entry = calls.callWith(FF_GET_PARAM_ELEMENT_DEFAULT, &pair);
      if (entry != FF_FAIL && floatOfResult(entry) == value) return true;
    }
    return false;
  }

  void checkGroup() { reportTextIntoBuffers(calls, FF_GET_PARAM_GROUP, index, nullptr, prefix + "group", report); }

  void checkElements() {
    const FFResult count = calls.call(FF_GET_NUM_PARAMETER_ELEMENTS, index);
    report.add(prefix + "elements", resultText(count));
    // The count line above shows the answer as given; only the number of reads is capped.
    const std::uint64_t entries = entriesToRead(count);
    for (std::uint32_t element = 0; element < entries; ++element) {
      // An entry is addressed by parameter index and element together, and the same pair serves
      // for both its name and its value.
      const ElementPairRecord pair{index, element};
      const AddressedText name = textAt(calls.callWith(FF_GET_PARAM_ELEMENT_NAME, &pair));
      const FFResult value = calls.callWith(FF_GET_PARAM_ELEMENT_DEFAULT, &pair);
      const std::string key = "element " + std::to_string(element);
      addText(key + " name", name);
      report.add(prefix + key + " value", value == FF_FAIL ? "fail" : floatText(floatOfResult(value)));
    }
  }

  void checkFileExtensions() {
    const FFResult count = calls.call(FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, index);
    report.add(prefix + "extensions", resultText(count));
    // A parameter without extensions adds just the count line: a count of 0 or a failure skips the
    // loop.
    const std::uint64_t entries = entriesToRead(count);
    for (std::uint32_t position = 0; position < entries; ++position) {
      const ElementPairRecord pair{index, position};
      addText("extension " + std::to_string(position), textAt(calls.callWith(FF_GET_FILE_PARAMETER_EXTENSION, &pair)));
    }
  }

  const PluginCalls& calls;
  Report& report;
  const std::uint32_t index;
  const std::string prefix;
};

}  // namespace

void checkParameters(const PluginCalls& calls, Report& report) {
  const FFResult count = calls.call(FF_GET_NUM_PARAMETERS);
  report.add("parameters", resultText(count));
  if (count != kExpectedParameterCount) {
    report.fail("parameters: " + resultText(count) + ", expected " + std::to_string(kExpectedParameterCount));
  }
  // A wrong count is reported but does not stop the check: the parameters that do exist are still
  // read, up to 1024. The failure word gives none.
  const std::uint64_t toRead = count == FF_FAIL ? 0 : std::min(count, kMostParameters);
  for (std::uint32_t index = 0; index < toRead; ++index) ParameterCheck(calls, report, index).run();
}

}  // namespace codescheck
