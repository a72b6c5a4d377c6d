/*
 * Each check sends codes through PluginCalls, adds the answer to the report under a fixed key, and
 * adds a failure only where the answer breaks an expectation. The checks share no state except the
 * report, whose lines follow the order of the calls, so a caller runs checkInitialise first and
 * checkDeinitialise last. Answers that stand for a record or a text are addresses packed into the
 * result: they are tested for 0 and the failure word before being read. Capabilities and the
 * thumbnail are recorded without a verdict.
 */
#include "codescheck/LibraryChecks.h"

#include <cstring>
#include <string>

#include "codescheck/ExpectedPlugin.h"
#include "codescheck/HostTexts.h"
#include "host/PluginInfo.h"

namespace codescheck {

namespace {

// Inclusive bound: checkCapabilities asks 0 to 31, which gives 32 report lines.
constexpr std::uint32_t kHighestCapabilityAsked = 31;

// Codes the plug-in must not answer, from the gaps in its code table and
// beyond its end.
constexpr std::uint32_t kUnknownCodes[] = {1,  3,  11, 12, 14, 24, 25, 26,  27,         28,
                                           29, 30, 52, 53, 60, 63, 64, 255, 0xFFFFFFFFu};

// One code that needs an instance, and the form its input takes when it is sent without one.
struct InstanceCode {
  std::uint32_t code;
  bool takesRecord;  // its input is the address of a host record, else a plain value
};

// Each entry is sent once with a null instance and must answer the failure word. The takesRecord
// flag matters even so: a record code sent as a plain value would get input 0, a null address, in
// place of a readable record.
const InstanceCode kInstanceCodes[] = {
    {FF_GET_PARAMETER_DISPLAY, false},
    {FF_SET_PARAMETER, true},
    {FF_GET_PARAMETER, false},
    {FF_GET_INPUT_STATUS, false},
    {FF_PROCESS_OPENGL, true},
    {FF_DEINSTANTIATE_GL, false},
    {FF_SET_TIME, true},
    {FF_CONNECT, false},
    {FF_DISCONNECT, false},
    {FF_RESIZE, true},
    {FF_SET_PARAM_ELEMENT_VALUE, true},
    {FF_SET_BEATINFO, true},
    {FF_SET_HOSTINFO, true},
    {FF_SET_SAMPLERATE, false},
    {FF_GET_PARAM_EVENTS, true},
    {FF_ENABLE_PLUGIN_CAP, false},
    {FF_GET_PARAM_DISPLAY_NAME, true},
};

// Keeps the address itself out of the report, which would otherwise change between runs.
const char* addressText(const void* address) { return address ? "set" : "null"; }

// Adds what was found before judging it, so a failing text still shows in the report. A null
// address and a missing terminator are separate failures, and at most one of them is raised for a
// field.
void checkTextField(const std::string& key, const char* address, Report& report) {
  const AddressedText text = textAt(address);
  report.add(key, text.present ? quoted(text.text.data(), text.text.size()) : "null");
  if (!text.present)
    report.fail(key + ": null text");
  else if (!text.terminated)
    report.fail(key + ": no terminator within " + std::to_string(kTextLimit) + " bytes");
}

}  // namespace

// Any answer other than FF_SUCCESS is a failure, but nothing stops here: the later checks still
// run and report what the plug-in says.
void checkInitialise(const PluginCalls& calls, Report& report) {
  const FFResult result = calls.call(FF_INITIALISE_V2);
  report.add("initialise", resultText(result));
  if (result != FF_SUCCESS) report.fail("initialise answered " + resultText(result) + ", expected 0");
}

void checkInformation(const PluginCalls& calls, Report& report) {
  const FFResult result = calls.call(FF_GET_INFO);
  // Both values mean there is no address to read, so the check ends before the copy below would
  // dereference them.
  if (result == FF_FAIL || result == 0) {
    report.add("info", resultText(result));
    report.fail("info: no information record");
    return;
  }
  PluginInfoRecord info;
  // The result is a 64-bit integer, so it goes through uintptr_t to become a pointer of the
  // platform's width. Copying the record out makes no demand on its alignment and leaves the
  // plug-in's memory untouched; it does need sizeof info readable bytes at that address.
  std::memcpy(&info, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(result)), sizeof info);
  // The raw bytes cover the whole record, so a difference in a field without a line of its own
  // still shows when two reports are compared.
  report.add("info bytes", hexBytes(&info, sizeof info));
  const std::string api = std::to_string(info.apiMajorVersion) + "." + std::to_string(info.apiMinorVersion);
  report.add("info api", api);
  report.add("info id", quoted(info.uniqueId, sizeof info.uniqueId));
  report.add("info name", quoted(info.name, sizeof info.name));
  report.add("info type", std::to_string(info.pluginType));

  // The four comparisons from here on are independent: none returns early, so one run lists every
  // field that differs.
  if (info.apiMajorVersion != kExpectedApiMajor || info.apiMinorVersion != kExpectedApiMinor) {
    report.fail("info api is " + api + ", expected " + std::to_string(kExpectedApiMajor) + "." +
                std::to_string(kExpectedApiMinor));
  }
  // The id and the name are fixed-width fields that need no terminator. memcmp covers the full
  // width, so whatever follows a shorter name counts as well, and the expected arrays must be at
  // least as long as the fields.
  if (std::memcmp(info.uniqueId, kExpectedUniqueId, sizeof info.uniqueId) != 0) {
    report.fail("info id is " + quoted(info.uniqueId, sizeof info.uniqueId) + ", expected " +
                quoted(kExpectedUniqueId, sizeof kExpectedUniqueId));
  }
  if (std::memcmp(info.name, kExpectedName, sizeof info.name) != 0) {
    report.fail("info name is " + quoted(info.name, sizeof info.name) + ", expected " +
                quoted(kExpectedName, sizeof kExpectedName));
  }
  if (info.pluginType != kExpectedPluginType) {
    report.fail("info type is " + std::to_string(info.pluginType) + ", expected " +
                std::to_string(kExpectedPluginType) + " (effect)");
  }
}

void checkExtendedInformation(const PluginCalls& calls, Report& report) {
  const FFResult result = calls.call(FF_GET_EXTENDED_INFO);
  // Same rule as for the information record: 0 and the failure word are no address.
  if (result == FF_FAIL || result == 0) {
    report.add("extended", resultText(result));
    report.fail("extended: no extended information record");
    return;
  }
  // Its texts are addresses, which differ from run to run: only the fields
  // go into the report, not the raw bytes.
  PluginExtendedInfoRecord extended;
  std::memcpy(&extended, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(result)), sizeof extended);
  report.add("extended version",
             std::to_string(extended.pluginMajorVersion) + "." + std::to_string(extended.pluginMinorVersion));
  checkTextField("extended description", extended.description, report);
  checkTextField("extended about", extended.about, report);
  // Size and address of the extended data are only recorded; no value of either is a failure.
  report.add("extended data size", std::to_string(extended.extendedDataSize));
  report.add("extended data", addressText(extended.extendedData));
}

void checkCapabilities(const PluginCalls& calls, Report& report) {
  // The answers have no expected values here; a change shows only by comparing reports.
  for (std::uint32_t capability = 0; capability <= kHighestCapabilityAsked; ++capability) {
    report.add("capability " + std::to_string(capability), resultText(calls.call(FF_GET_PLUGIN_CAPS, capability)));
  }
}

void checkShortName(const PluginCalls& calls, Report& report) {
  const FFResult result = calls.call(FF_GET_PLUGIN_SHORT_NAME);
  // A plug-in may have no short name: this is recorded but is no failure, unlike a missing
  // information record. Once an address is answered, its text must be terminated like the others.
  if (result == 0 || result == FF_FAIL) {
    report.add("short name", resultText(result));
    return;
  }
  checkTextField("short name", reinterpret_cast<const char*>(static_cast<std::uintptr_t>(result)), report);
}

void checkThumbnail(const PluginCalls& calls, Report& report) {
  // Both sizes start with all bits set, so a field the plug-in leaves alone prints as 4294967295
  // and can't be mistaken for an answered 0.
  ThumbnailRecord record{0xFFFFFFFFu, 0xFFFFFFFFu, nullptr};
  const FFResult result = calls.callWith(FF_GET_THUMBNAIL, &record);
  report.add("thumbnail", std::to_string(record.width) + "x" + std::to_string(record.height) + " (answer " +
                              resultText(result) + ")");
}

void checkUnknownCodes(const PluginCalls& calls, Report& report) {
  for (std::uint32_t code : kUnknownCodes) {
    // Sent with input 0 and no instance, the defaults of PluginCalls::call.
    const FFResult result = calls.call(code);
    const std::string key = "unknown code " + std::to_string(code);
    report.add(key, resultText(result));
    if (result != FF_FAIL) report.fail(key + " answered " + resultText(result) + ", expected fail");
  }
}

// Neither call form below passes an instance, so plugMain gets null for it each time. The one
// buffer serves all the record codes in turn and is not cleared between them.
void checkInstanceCodesWithoutInstance(const PluginCalls& calls, Report& report) {
  // Zeroed, large enough for every host record: a plug-in that skipped the
  // instance check would still read sane input.
  alignas(8) unsigned char record[64] = {};
  for (const InstanceCode& entry : kInstanceCodes) {
    const FFResult result = entry.takesRecord ? calls.callWith(entry.code, record) : calls.call(entry.code);
    const std::string key = "code " + std::to_string(entry.code) + " without instance";
    report.add(key, resultText(result));
    // Success is wrong here even for a code that would have nothing to do: only FF_FAIL passes.
    if (result != FF_FAIL) report.fail(key + " answered " + resultText(result) + ", expected fail");
  }
}

void checkDeinitialise(const PluginCalls& calls, Report& report) {
  const FFResult result = calls.call(FF_DEINITIALISE);
  report.add("deinitialise", resultText(result));
  if (result != FF_SUCCESS) report.fail("deinitialise answered " + resultText(result) + ", expected 0");
}

}  // namespace codescheck
