/*
 * Builds the parameter objects and turns the number a host sends for an option into one entry of
 * its list. SetValue on an option keeps four fields in step: the stored value, the selected index,
 * and the name and value copied from the chosen entry. The Make functions pair each kind of
 * parameter with its host type and return it in a shared pointer.
 */
#include "host/Params.h"

#include <cmath>

namespace ffglqs {

ParamOption::ParamOption(std::string name, std::vector<OptionEntry> options, float defaultIndex)
    : Param(std::move(name), FF_TYPE_OPTION, defaultIndex), options(std::move(options)) {
  // The base constructor stored defaultIndex unchecked, so it goes through the same selection as a
  // host value. The options member is already filled here, and a virtual call in a constructor
  // runs this class's own SetValue.
  SetValue(defaultIndex);
}

void ParamOption::SetValue(float newValue) {
  // Truncate toward zero; negative, non-finite and too large values select
  // option 0. Testing in floating point first keeps the integer conversion
  // defined for NaN and infinities.
  const double truncated = std::trunc(static_cast<double>(newValue));
  // With three options, 2.9 truncates to 2 and passes, while 3.0 does not. A NaN fails both
  // comparisons.
  const bool selectable = truncated >= 0.0 && truncated < static_cast<double>(options.size());
  std::size_t index = 0;
  if (selectable) {
    index = static_cast<std::size_t>(truncated);
    value = newValue;
  } else {
    value = 0.0f;
  }
  selectedIndex = index;
  // With no options there is no entry 0 to copy, so the current name stays empty and the current
  // value 0.
  if (options.empty()) return;
  currentName = options[index].name;
  currentValue = options[index].value;
}

std::shared_ptr<Param> MakeParam(const std::string& name) { return std::make_shared<Param>(name); }

std::shared_ptr<Param> MakeParam(const std::string& name, float value) {
  return std::make_shared<Param>(name, FF_TYPE_STANDARD, value);
}

std::shared_ptr<Param> MakeParam(const std::string& name, std::uint32_t type, float value) {
  return std::make_shared<Param>(name, type, value);
}

std::shared_ptr<ParamRange> MakeRangeParam(const std::string& name, float value, ParamRange::Range range) {
  return std::make_shared<ParamRange>(name, FF_TYPE_STANDARD, value, range);
}

std::shared_ptr<ParamRange> MakeIntegerRangeParam(const std::string& name, int value, ParamRange::Range range) {
  return std::make_shared<ParamRange>(name, FF_TYPE_INTEGER, static_cast<float>(value), range);
}

// A default index outside the list ends up as option 0, through SetValue.
std::shared_ptr<ParamOption> MakeOptionParam(const std::string& name, const std::vector<OptionEntry>& options,
                                             int defaultIndex) {
  return std::make_shared<ParamOption>(name, options, static_cast<float>(defaultIndex));
}

std::shared_ptr<ParamBool> MakeBoolParam(const std::string& name, bool on) {
  return std::make_shared<ParamBool>(name, on);
}

std::shared_ptr<ParamEvent> MakeEventParam(const std::string& name) { return std::make_shared<ParamEvent>(name); }

std::shared_ptr<ParamTrigger> MakeTriggerParam(const std::string& name) { return std::make_shared<ParamTrigger>(name); }

std::shared_ptr<ParamText> MakeTextParam(const std::string& name, const std::string& text) {
  return std::make_shared<ParamText>(name, text);
}

std::shared_ptr<ParamFile> MakeFileParam(const std::string& name, const std::vector<std::string>& extensions,
                                         const std::string& path) {
  return std::make_shared<ParamFile>(name, extensions, path);
}

std::shared_ptr<ParamFFT> MakeFFTParam(const std::string& name, std::size_t binCount) {
  return std::make_shared<ParamFFT>(name, binCount);
}

}  // namespace ffglqs
