#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/HostRecords.h"

namespace ffglqs {

// A parameter's current value. A ranged parameter holds its value in its own
// units, an option the value that selected it; nothing is clamped on the way
// in. The registry record the host reads is kept separately.
class Param {
 public:
  explicit Param(std::string name, std::uint32_t type = FF_TYPE_STANDARD, float value = 0.0f)
      : value(value), name(std::move(name)), type(type) {}
  virtual ~Param() = default;

  virtual void SetValue(float newValue) { value = newValue; }
  // What the host set, as it set it.
  virtual float GetValue() const { return value; }
  // What the plug-in shows and draws with. The value itself, except for an
  // option: a host may send 1.7, which selects option 1, and every reader
  // (display, uniform, frame driver) must then see 1, not a number that
  // rounds or thresholds to option 2.
  virtual float GetEffectiveValue() const { return value; }

  const std::string& GetName() const { return name; }
  std::uint32_t GetType() const { return type; }

 protected:
  float value;

 private:
  std::string name;
  std::uint32_t type;
};

class ParamRange : public Param {
 public:
  struct Range {
    float minimum = 0.0f;
    float maximum = 1.0f;
  };
  ParamRange(std::string name, std::uint32_t type, float value, Range range)
      : Param(std::move(name), type, value), range(range), defaultValue(value) {}
  Range GetRange() const { return range; }
  // The value it was made with.
  float GetDefault() const { return defaultValue; }

 private:
  Range range;
  float defaultValue;
};

struct OptionEntry {
  std::string name;
  float value = 0.0f;
};

// The value selects an option by its integer part; anything outside the list
// selects option 0 and is stored as 0. A fraction inside the list is kept as
// sent, but the effective value is the selected index.
class ParamOption : public Param {
 public:
  ParamOption(std::string name, std::vector<OptionEntry> options, float defaultIndex);
  void SetValue(float newValue) override;
  float GetEffectiveValue() const override { return static_cast<float>(selectedIndex); }

  const std::vector<OptionEntry>& GetOptions() const { return options; }
  const std::string& GetCurrentName() const { return currentName; }
  float GetCurrentValue() const { return currentValue; }

 private:
  std::vector<OptionEntry> options;
  std::size_t selectedIndex = 0;
  std::string currentName;
  float currentValue = 0.0f;
};

class ParamBool : public Param {
 public:
  ParamBool(std::string name, bool on) : Param(std::move(name), FF_TYPE_BOOLEAN, on ? 1.0f : 0.0f) {}
};

class ParamEvent : public Param {
 public:
  explicit ParamEvent(std::string name) : Param(std::move(name), FF_TYPE_EVENT, 0.0f) {}
};

// Reads 1 during the one frame after the host set it, then falls back to 0.
class ParamTrigger : public ParamEvent {
 public:
  explicit ParamTrigger(std::string name) : ParamEvent(std::move(name)) {}
};

class ParamText : public Param {
 public:
  ParamText(std::string name, std::string text, std::uint32_t type = FF_TYPE_TEXT)
      : Param(std::move(name), type, 0.0f), text(std::move(text)) {}
  const std::string& GetText() const { return text; }
  void SetText(const char* newText) { text = newText ? newText : ""; }

 private:
  std::string text;
};

class ParamFile : public ParamText {
 public:
  ParamFile(std::string name, std::vector<std::string> extensions, std::string path)
      : ParamText(std::move(name), std::move(path), FF_TYPE_FILE), extensions(std::move(extensions)) {}
  const std::vector<std::string>& GetExtensions() const { return extensions; }

 private:
  std::vector<std::string> extensions;
};

// A spectrum the host fills through the registry's element values.
class ParamFFT : public Param {
 public:
  ParamFFT(std::string name, std::size_t binCount)
      : Param(std::move(name), FF_TYPE_BUFFER, 0.0f), bins(binCount, 0.0f) {}
  std::uint32_t GetRegistryIndex() const { return registryIndex; }
  void SetRegistryIndex(std::uint32_t index) { registryIndex = index; }
  std::vector<float>& Bins() { return bins; }
  const std::vector<float>& Bins() const { return bins; }

 private:
  std::uint32_t registryIndex = 0;
  std::vector<float> bins;
};

constexpr std::size_t kDefaultFFTBinCount = 2048;

std::shared_ptr<Param> MakeParam(const std::string& name);
std::shared_ptr<Param> MakeParam(const std::string& name, float value);
std::shared_ptr<Param> MakeParam(const std::string& name, std::uint32_t type, float value);
std::shared_ptr<ParamRange> MakeRangeParam(const std::string& name, float value, ParamRange::Range range);
std::shared_ptr<ParamRange> MakeIntegerRangeParam(const std::string& name, int value, ParamRange::Range range);
std::shared_ptr<ParamOption> MakeOptionParam(const std::string& name, const std::vector<OptionEntry>& options,
                                             int defaultIndex);
std::shared_ptr<ParamBool> MakeBoolParam(const std::string& name, bool on = false);
std::shared_ptr<ParamEvent> MakeEventParam(const std::string& name);
std::shared_ptr<ParamTrigger> MakeTriggerParam(const std::string& name);
std::shared_ptr<ParamText> MakeTextParam(const std::string& name, const std::string& text = "");
std::shared_ptr<ParamFile> MakeFileParam(const std::string& name, const std::vector<std::string>& extensions,
                                         const std::string& path);
std::shared_ptr<ParamFFT> MakeFFTParam(const std::string& name, std::size_t binCount = kDefaultFFTBinCount);

}  // namespace ffglqs
