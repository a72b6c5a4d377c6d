/*
 * Runs the plug-in through the fixed settings and judges it by the pixels it draws. One host frame
 * is created first and shared by the settings; each setting then gets its own instance, has its
 * parameters looked up and set, and is drawn frame by frame in index order. A frame's pixels are
 * kept until the next one is read, so that two neighbours can be compared. Findings go into the
 * report and the run carries on, except that without a host frame nothing is drawn and without an
 * instance that setting is skipped.
 */
#include "codescheck/FrameSeries.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "codescheck/HostFrame.h"
#include "codescheck/HostTexts.h"
#include "codescheck/PamFile.h"

namespace codescheck {

namespace {

// Large enough for outlines, glow and particles to take shape, small enough
// for a software renderer under wine.
constexpr std::uint32_t kWidth = 160;
constexpr std::uint32_t kHeight = 90;
// Six frames give five comparisons with the frame before, so five is the highest count of changes
// a setting can reach.
constexpr int kFrames = 6;
constexpr double kSecondsPerFrame = 0.25;
constexpr float kBeatsPerMinute = 120.0f;
// At 120 beats a minute a step of 0.25 seconds is half a beat, or 0.125 of a four-beat bar. Six
// frames therefore run from phase 0 to 0.625 and don't wrap around; a longer series would.
constexpr double kBeatsPerBar = 4.0;

// A parameter is found by its name; an option takes the value of its entry
// with this label, any other parameter `value`.
struct ParameterChoice {
  const char* parameter;
  float value;
  // Null means that `value` is sent as it stands. Otherwise the plug-in's own value for the entry
  // replaces it.
  const char* entry;
};

struct Setting {
  // Goes into the report keys and the picture file names, so it must be unique among the settings
  // and fit for a file name.
  const char* name;
  std::vector<ParameterChoice> choices;
};

// The defaults, and one that runs the 3D light, the volume, the particle
// material and the motion-driven code as well.
const std::vector<Setting>& settings() {
  static const std::vector<Setting> all = {
      {"defaults", {}},
      {"rich",
       {{"Studio_3D", 0.6f, nullptr},
        {"Volume_3D", 0.5f, nullptr},
        {"Material", 0.0f, "Sparks"},
        {"Debris", 1.0f, nullptr},
        {"Motion_Mode", 0.0f, "Motion"}}},
  };
  return all;
}

// Asks for the names one by one and takes the first exact match, so a duplicate further on is
// ignored. `index` is written only on success. The cap of 1024 bounds the loop whatever count the
// plug-in answers.
bool findParameter(const PluginCalls& calls, const char* name, std::uint32_t* index) {
  const FFResult count = calls.call(FF_GET_NUM_PARAMETERS);
  for (std::uint32_t candidate = 0; count != FF_FAIL && candidate < count && candidate < 1024; ++candidate) {
    const AddressedText text = textAt(calls.call(FF_GET_PARAMETER_NAME, candidate));
    if (text.terminated && text.text == name) {
      *index = candidate;
      return true;
    }
  }
  return false;
}

// Walks the entries of one option in the same way, with a cap of 4096. The first entry with the
// label decides: if its value is refused the search ends there, and `value` keeps what the caller
// put in.
bool findEntryValue(const PluginCalls& calls, std::uint32_t index, const char* label, float* value) {
  const FFResult count = calls.call(FF_GET_NUM_PARAMETER_ELEMENTS, index);
  for (std::uint32_t element = 0; count != FF_FAIL && element < count && element < 4096; ++element) {
    const ElementPairRecord pair{index, element};
    const AddressedText text = textAt(calls.callWith(FF_GET_PARAM_ELEMENT_NAME, &pair));
    if (!text.terminated || text.text != label) continue;
    // The entry's float comes back inside the result word, so the failure word has to be ruled out
    // before the word is turned into a number.
    const FFResult entryValue = calls.callWith(FF_GET_PARAM_ELEMENT_DEFAULT, &pair);
    if (entryValue == FF_FAIL) return false;
    *value = floatOfResult(entryValue);
    return true;
  }
  return false;
}

// Sets every choice through code 8; says in a FAIL line which could not be made.
void applySetting(const PluginCalls& calls, void* instance, const Setting& setting, Report& report) {
  const std::string key = std::string("frames ") + setting.name;
  for (const ParameterChoice& choice : setting.choices) {
    std::uint32_t index = 0;
    // A choice that can't be made costs a FAIL line but doesn't stop the others, and the frames
    // are still drawn with what could be set.
    if (!findParameter(calls, choice.parameter, &index)) {
      report.fail(key + ": no parameter named " + choice.parameter);
      continue;
    }
    float value = choice.value;
    // The lookup runs only for a choice with an entry: "Material" gets whatever value the plug-in
    // gives "Sparks", while "Debris" skips the lookup and keeps 1.0.
    if (choice.entry && !findEntryValue(calls, index, choice.entry, &value)) {
      report.fail(key + ": " + choice.parameter + " has no entry " + choice.entry);
      continue;
    }
    ParamValueRecord record{};
    record.index = index;
    record.value.floatValue = value;
    const FFResult result = calls.callWith(FF_SET_PARAMETER, &record, instance);
    if (result != FF_SUCCESS) {
      report.fail(key + ": setting " + choice.parameter + " answered " + resultText(result) + ", expected 0");
    }
  }
}

// What is known about one frame once the plug-in has returned. The defaults count as failure until
// renderFrame fills them in.
struct FrameOutcome {
  FFResult answer = FF_FAIL;
  bool framebufferKept = false;
  std::string glError;
  std::vector<unsigned char> pixels;
};

// Draws one frame, with inputs that depend on the index alone. The figure's centre goes from (0.4,
// 0.45) at index 0 to (0.6, 0.55) at index 5; with half axes of 0.3 and 0.4 the ellipse stays
// inside the picture throughout.
FrameOutcome renderFrame(const PluginCalls& calls, void* instance, const HostFrame& frame, int index) {
  // A little to the right and down each frame, so that code driven by motion has some to see.
  frame.placeFigure(0.4f + 0.04f * index, 0.45f + 0.02f * index);
  const double seconds = index * kSecondsPerFrame;
  const double beats = seconds * kBeatsPerMinute / 60.0;
  // The second field is the position within the bar, from 0 up to but not including 1. Index 3 is
  // 0.75 seconds, thus 1.5 beats, thus 0.375.
  const BeatRecord beat{kBeatsPerMinute, static_cast<float>(std::fmod(beats, kBeatsPerBar) / kBeatsPerBar)};
  calls.callWith(FF_SET_BEATINFO, &beat, instance);
  calls.callWith(FF_SET_TIME, &seconds, instance);
  HostTexture input{kWidth, kHeight, kWidth, kHeight, frame.inputTexture()};
  HostTexture* inputs[] = {&input};
  const FrameInput frameInput{1, inputs};
  // Comes right before the drawing call, so that the plug-in starts with the host's framebuffer
  // bound and freshly cleared.
  frame.bindAndClear();
  FrameOutcome outcome;
  outcome.answer = calls.callWith(FF_PROCESS_OPENGL, &frameInput, instance);
  // Must be asked before readPixels, which binds the output framebuffer itself and would hide a
  // binding the plug-in had changed.
  outcome.framebufferKept = frame.boundFramebuffer() == frame.outputFramebuffer();
  outcome.glError = frame.glErrorText();
  outcome.pixels = frame.readPixels();
  return outcome;
}

// Takes one instance from creation to its end. After a successful creation there is no early
// return, so the instance is ended even when frames or choices fail.
void runSetting(const PluginCalls& calls, const HostFrame& frame, const Setting& setting,
                const std::string& framesFolder, Report& report) {
  const std::string key = std::string("frames ") + setting.name;
  const HostViewport viewport{0, 0, kWidth, kHeight};
  const FFResult created = calls.callWith(FF_INSTANTIATE_GL, &viewport);
  if (created == FF_FAIL || created == 0) {
    report.fail(key + ": code 18 answered " + resultText(created));
    return;
  }
  void* instance = reinterpret_cast<void*>(static_cast<std::uintptr_t>(created));
  applySetting(calls, instance, setting, report);
  std::vector<unsigned char> previous;
  int changed = 0;
  for (int index = 0; index < kFrames; ++index) {
    const FrameOutcome outcome = renderFrame(calls, instance, frame, index);
    const std::string frameKey = key + " " + std::to_string(index);
    if (outcome.answer != FF_SUCCESS) report.fail(frameKey + ": answered " + resultText(outcome.answer));
    if (!outcome.framebufferKept) report.fail(frameKey + ": the host's framebuffer binding was not restored");
    if (outcome.glError != "none") report.fail(frameKey + ": GL error " + outcome.glError + " after the frame");
    // Frame 0 has no predecessor; without the index test it would differ from the empty `previous`
    // and count as a change.
    if (index > 0 && outcome.pixels != previous) ++changed;
    if (!framesFolder.empty()) {
      std::string error;
      const std::string path = framesFolder + "/" + setting.name + "-" + std::to_string(index) + ".pam";
      // A picture that can't be written is reported, but the comparison goes on, as it works on
      // the pixels in memory.
      if (!writePam(path, kWidth, kHeight, outcome.pixels, &error)) report.fail(frameKey + ": " + error);
    }
    previous = outcome.pixels;
  }
  const FFResult ended = calls.call(FF_DEINSTANTIATE_GL, 0, instance);
  report.add(key, std::to_string(kFrames) + " at " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ", " +
                      std::to_string(changed) + " of " + std::to_string(kFrames - 1) +
                      " differ from the frame before, instance ended " + resultText(ended));
  // The figure moves every frame, so a picture equal to the one before is a stuck output.
  if (changed != kFrames - 1) report.fail(key + ": a frame equals the one before although the figure moved");
  if (ended != FF_SUCCESS) report.fail(key + ": code 19 answered " + resultText(ended) + ", expected 0");
}

}  // namespace

void checkFrameSeries(const PluginCalls& calls, Report& report, const std::string& framesFolder) {
  HostFrame frame;
  std::string error;
  if (!frame.create(kWidth, kHeight, &error)) {
    report.fail("frames: " + error);
    return;
  }
  for (const Setting& setting : settings()) runSetting(calls, frame, setting, framesFolder, report);
  // HostFrame has no destructor that deletes its GL objects, so they must be released here, while
  // the context is still current. The early return above needs no release, since a failed create
  // cleans up after itself.
  frame.release();
}

}  // namespace codescheck
