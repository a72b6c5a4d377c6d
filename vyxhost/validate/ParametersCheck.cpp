// Check "parameters": every parameter gets hostile values (NaN, infinities,
// denormals, huge values, values just outside its range, odd option indices)
// one at a time, then random mixes of all of them; after each, the reads and
// display texts must stay sane and a frame must come out finite and
// premultiplied.
#include <algorithm>
#include <random>

#include "vyxhost/validate/AnswerRules.h"
#include "vyxhost/validate/CheckHost.h"
#include "vyxhost/validate/ChildReport.h"
#include "vyxhost/validate/CoreChecks.h"
#include "vyxhost/validate/FrameRig.h"
#include "vyxhost/validate/GLErrors.h"
#include "vyxhost/validate/HostileValues.h"
#include "vyxhost/validate/ValueText.h"

namespace vyxhost::validate {

namespace {

constexpr int kParametersWidth = 96;
constexpr int kParametersHeight = 54;

struct ParameterProbe {
  const hostkit::PluginLibrary& library;
  hostkit::PluginInstance instance;
  CheckReport& report;

  // Code 8 with `value`, then codes 9 and 7 of the same parameter.
  bool send(const ParameterInfo& parameter, float value) const {
    const std::string call =
        "parameter " + std::to_string(parameter.index) + " (" + parameter.name + ") = " + floatText(value);
    ++report.cases;
    noteCall("code 8 (set parameter), " + call);
    if (const std::string fault = judgeSuccessOrFailure(library.setParameterFloat(instance, parameter.index, value));
        !fault.empty())
      return report.fail("code 8 (set parameter), " + call + ": " + fault);
    if (const std::string error = takeGLErrors(); !error.empty())
      return report.fail("code 8 (set parameter), " + call + ": " + error);
    return readBack(parameter, call);
  }

  bool sendText(const ParameterInfo& parameter, const char* text) const {
    const std::string call = "parameter " + std::to_string(parameter.index) + " (" + parameter.name + ") = " +
                             (text ? "a text of " + std::to_string(std::string(text).size()) + " bytes" : "null");
    ++report.cases;
    if (const std::string fault = judgeSuccessOrFailure(library.setParameterText(instance, parameter.index, text));
        !fault.empty())
      return report.fail("code 8 (set parameter), " + call + ": " + fault);
    if (const std::string fault = judgeTextAddress(library.parameter(instance, parameter.index), 1 << 20);
        !fault.empty())
      return report.fail("code 9 (get parameter) after " + call + ": " + fault);
    return true;
  }

  bool readBack(const ParameterInfo& parameter, const std::string& call) const {
    if (const std::string fault = judgeFloatRead(library.parameter(instance, parameter.index)); !fault.empty())
      return report.fail("code 9 (get parameter) after " + call + ": " + fault);
    if (const std::string fault = judgeDisplayText(library.parameterDisplay(instance, parameter.index)); !fault.empty())
      return report.fail("code 7 (display text) after " + call + ": " + fault);
    return true;
  }
};

bool restoreDefaults(const ParameterProbe& probe, const std::vector<ParameterInfo>& parameters) {
  for (const ParameterInfo& parameter : parameters) {
    if (takesFloat(parameter) && !probe.send(parameter, parameter.defaultValue)) return false;
    if (isTextType(parameter.type) && !probe.sendText(parameter, parameter.defaultText.c_str())) return false;
  }
  return true;
}

// All parameters at once, each at the n-th of its hostile values, a frame
// after each n: every hostile value of every parameter reaches a frame in a
// few dozen frames.
bool hostileSweeps(const ParameterProbe& probe, const std::vector<ParameterInfo>& parameters, FrameRig& rig) {
  std::size_t longest = 0;
  for (const ParameterInfo& parameter : parameters) longest = std::max(longest, hostileValues(parameter).size());
  for (std::size_t n = 0; n < longest; ++n) {
    std::string sent;
    for (const ParameterInfo& parameter : parameters) {
      if (!takesFloat(parameter)) continue;
      const std::vector<float> values = hostileValues(parameter);
      const float value = values[n % values.size()];
      if (!probe.send(parameter, value)) return false;
      sent += " " + std::to_string(parameter.index) + "=" + floatText(value);
    }
    if (!judgedFrame(probe.library, probe.instance, rig, {},
                     "code 17 (process frame) in hostile sweep " + std::to_string(n) + " (values:" + sent + ")",
                     probe.report))
      return false;
  }
  return restoreDefaults(probe, parameters);
}

// One parameter at a time, the others at their defaults: every value is sent
// and read back; a frame follows every value at high strictness, every few
// values below.
bool oneAtATime(const ParameterProbe& probe, const std::vector<ParameterInfo>& parameters, FrameRig& rig,
                int strictness) {
  const int frameEvery = strictness >= 8 ? 1 : strictness >= 4 ? 6 : 9;
  int sent = 0;
  for (const ParameterInfo& parameter : parameters) {
    if (takesFloat(parameter)) {
      for (float value : hostileValues(parameter)) {
        if (!probe.send(parameter, value)) return false;
        if (++sent % frameEvery != 0) continue;
        const std::string call = "code 17 (process frame) after parameter " + std::to_string(parameter.index) + " (" +
                                 parameter.name + ") = " + floatText(value);
        if (!judgedFrame(probe.library, probe.instance, rig, {}, call, probe.report)) return false;
      }
    } else if (isTextType(parameter.type)) {
      for (const char* text : hostileTexts())
        if (!probe.sendText(parameter, text)) return false;
      if (!judgedFrame(probe.library, probe.instance, rig, {},
                       "code 17 (process frame) after texts for parameter " + std::to_string(parameter.index),
                       probe.report))
        return false;
    }
    if (!restoreDefaults(probe, parameters)) return false;
  }
  return true;
}

// Every parameter at once, mostly ordinary values with hostile ones mixed in.
bool randomMixes(const ParameterProbe& probe, const std::vector<ParameterInfo>& parameters, FrameRig& rig,
                 std::mt19937_64& random, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    std::string last;
    for (const ParameterInfo& parameter : parameters) {
      if (!takesFloat(parameter)) continue;
      const float value = mixedValue(parameter, random);
      if (!probe.send(parameter, value)) return false;
      if (!std::isfinite(value) || value < parameter.minimum || value > parameter.maximum)
        last += " " + std::to_string(parameter.index) + "=" + floatText(value);
    }
    const std::string call = "code 17 (process frame) in random mix " + std::to_string(round) +
                             " (out-of-range values:" + (last.empty() ? std::string(" none") : last) + ")";
    if (!judgedFrame(probe.library, probe.instance, rig, {}, call, probe.report)) return false;
  }
  return true;
}

}  // namespace

void runParametersCheck(const CheckSettings& settings, CheckReport& report) {
  CheckHost host;
  if (!host.open(settings.pluginPath, report)) return;
  hostkit::PluginInstance instance = host.createInstance(kParametersWidth, kParametersHeight, report);
  if (!instance) return;
  PluginDescription description;
  FrameRig rig;
  std::mt19937_64 random(settings.seed);
  const ParameterProbe probe{host.library(), instance, report};
  if (host.describe(instance, description, report) &&
      (rig.create(kParametersWidth, kParametersHeight, settings.seed) || report.fail("creating the host's textures")) &&
      // The sweeps come first, so the instance's very first frame already sees hostile values.
      hostileSweeps(probe, description.parameters, rig) &&
      judgedFrame(host.library(), instance, rig, {}, "code 17 (process frame) with the defaults", report) &&
      oneAtATime(probe, description.parameters, rig, settings.strictness))
    randomMixes(probe, description.parameters, rig, random, 4 * settings.strictness);
  rig.release();
  host.destroyInstance(instance);
  host.close();
}

}  // namespace vyxhost::validate
