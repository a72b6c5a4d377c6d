/*
 * Takes a single plug-in instance through its life and reports what it answers at each stage.
 * Display texts are read first, then events are collected, a frame is drawn, new values are set
 * and read back, and events are collected again. The order matters: the texts and the frame come
 * before this check sets any parameter, and the first collection empties the queue for the second.
 * Host frame and instance are shared by the stages and given up at the end, the instance first.
 */
#include "codescheck/InstanceChecks.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "codescheck/HostFrame.h"
#include "codescheck/HostTexts.h"

namespace codescheck {

namespace {

constexpr std::uint32_t kFrameWidth = 64;
constexpr std::uint32_t kFrameHeight = 48;
// The display text lives in a 16-byte buffer of the plug-in's.
constexpr std::size_t kDisplayBufferSize = 16;
// Both the size of the array for events and the capacity told to the plug-in; the two must stay
// equal.
constexpr std::uint32_t kMostEvents = 1024;

std::string indexKey(std::uint32_t index) { return "param " + std::to_string(index) + " "; }

// A refused count becomes 0, so the loops over parameters do nothing; a huge one is cut to 1024.
std::uint32_t parameterCount(const PluginCalls& calls) {
  const FFResult count = calls.call(FF_GET_NUM_PARAMETERS);
  return count == FF_FAIL ? 0 : static_cast<std::uint32_t>(std::min<FFResult>(count, 1024));
}

bool holdsText(FFResult type) { return type == FF_TYPE_TEXT || type == FF_TYPE_FILE; }

// Returns the quoted text, or the bare answer when the result is a failure or zero and there is no
// address to read.
std::string displayText(const PluginCalls& calls, void* instance, std::uint32_t index, Report& report,
                        const std::string& key) {
  const FFResult result = calls.call(FF_GET_PARAMETER_DISPLAY, index, instance);
  if (result == FF_FAIL || result == 0) return resultText(result);
  const auto* buffer = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(result));
  const void* end = std::memchr(buffer, '\0', kDisplayBufferSize);
  if (!end) report.fail(key + "display: no terminator within its 16 bytes");
  // Without a terminator the length stops at the 16 bytes, so the report still shows what was
  // there without reading further.
  const std::size_t length = end ? static_cast<const char*>(end) - buffer : kDisplayBufferSize;
  return quoted(buffer, length);
}

// A value inside the parameter's range for it to take: a quarter of
// the way for a ranged value, the last entry for an option.
float newValueFor(const PluginCalls& calls, std::uint32_t index, FFResult type) {
  if (type == FF_TYPE_OPTION) {
    // Entries are counted from 0, so an option with 5 of them gets 4.0. With none, or a refused
    // count, the value is 0.
    const FFResult entries = calls.call(FF_GET_NUM_PARAMETER_ELEMENTS, index);
    return entries == FF_FAIL || entries == 0 ? 0.0f : static_cast<float>(entries - 1);
  }
  // The preset 0 to 1 stands if the plug-in writes no range, giving 0.25. A range from -1 to 3
  // gives -1 + 4 * 0.25 = 0.
  RangeRecord range{index, 0.0f, 1.0f};
  calls.callWith(FF_GET_RANGE, &range);
  return range.minimum + (range.maximum - range.minimum) * 0.25f;
}

void checkSetAndReadBack(const PluginCalls& calls, void* instance, std::uint32_t index, Report& report) {
  const std::string key = indexKey(index);
  const FFResult type = calls.call(FF_GET_PARAMETER_TYPE, index);
  // The record below carries a float, which a text or file parameter doesn't take.
  if (holdsText(type)) return;
  const float value = newValueFor(calls, index, type);
  ParamValueRecord record{};
  record.index = index;
  record.value.floatValue = value;
  const FFResult setResult = calls.callWith(FF_SET_PARAMETER, &record, instance);
  // Read straight after setting, before the display text is asked for, so that the value answered
  // belongs to the set just made.
  const FFResult readBack = calls.call(FF_GET_PARAMETER, index, instance);
  report.add(key + "set " + floatText(value), "answer " + resultText(setResult) + ", reads " +
                                                  floatText(floatOfResult(readBack)) + ", display " +
                                                  displayText(calls, instance, index, report, key));
  if (setResult != FF_SUCCESS) report.fail(key + "set answered " + resultText(setResult) + ", expected 0");
  std::uint32_t valueBits;
  // A parameter's value comes back as the bits of its float, so bits are compared with bits and no
  // rounding is allowed for: 0.25 must read as 0x3E800000.
  std::memcpy(&valueBits, &value, sizeof valueBits);
  if (readBack != valueBits) {
    report.fail(key + "reads " + resultText(readBack) + " after being set to " + floatText(value));
  }
}

// Calls the same code three times: with no array to learn the number pending, with an array to
// collect them, and with no array again to see that collecting emptied the queue. Asking for the
// number must not use events up, or the first two counts would disagree.
void checkEvents(const PluginCalls& calls, void* instance, Report& report) {
  EventsRecord countOnly{0, nullptr};
  const FFResult countResult = calls.callWith(FF_GET_PARAM_EVENTS, &countOnly, instance);
  report.add("events pending", std::to_string(countOnly.count) + " (answer " + resultText(countResult) + ")");
  std::vector<PendingEvent> events(kMostEvents);
  // The count goes in as the room available and is read afterwards as the number collected.
  EventsRecord collect{kMostEvents, events.data()};
  const FFResult collectResult = calls.callWith(FF_GET_PARAM_EVENTS, &collect, instance);
  report.add("events collected", std::to_string(collect.count) + " (answer " + resultText(collectResult) + ")");
  // The count now comes from the plug-in, so it is capped at the array's size before it is used as
  // a bound.
  for (std::uint32_t i = 0; i < std::min(collect.count, kMostEvents); ++i) {
    report.add("event " + std::to_string(i),
               "param " + std::to_string(events[i].paramIndex) + " flags " + hexNumber(events[i].flags, 2));
  }
  if (collect.count != countOnly.count) {
    report.fail("events: " + std::to_string(countOnly.count) + " pending but " + std::to_string(collect.count) +
                " collected");
  }
  EventsRecord again{0, nullptr};
  calls.callWith(FF_GET_PARAM_EVENTS, &again, instance);
  report.add("events pending after collecting", std::to_string(again.count));
  if (again.count != 0) report.fail("events: " + std::to_string(again.count) + " still pending after collecting");
}

// Draws one frame at time 0 and reports it. The input keeps the figure in the middle, where create
// put it.
void checkFrame(const PluginCalls& calls, void* instance, const HostFrame& frame, Report& report) {
  HostTexture input{kFrameWidth, kFrameHeight, kFrameWidth, kFrameHeight, frame.inputTexture()};
  HostTexture* inputs[] = {&input};
  const FrameInput frameInput{1, inputs};
  frame.bindAndClear();
  const double seconds = 0.0;
  calls.callWith(FF_SET_TIME, &seconds, instance);
  const FFResult result = calls.callWith(FF_PROCESS_OPENGL, &frameInput, instance);
  // Comes before pixelsDrawn, which binds the output framebuffer to read it and would make this
  // comparison true in any case.
  const bool framebufferKept = frame.boundFramebuffer() == frame.outputFramebuffer();
  const std::string glError = frame.glErrorText();
  // Counts pixels that lost the canary, out of 64 * 48 = 3072. Zero means the output was left as
  // it was cleared.
  const std::size_t drawn = frame.pixelsDrawn();
  report.add("frame", "answer " + resultText(result) + ", " + std::to_string(drawn) + " of " +
                          std::to_string(kFrameWidth * kFrameHeight) + " pixels drawn");
  report.add("frame framebuffer kept", framebufferKept ? "yes" : "no");
  report.add("frame GL error", glError);
  if (result != FF_SUCCESS) report.fail("frame answered " + resultText(result) + ", expected 0");
  if (drawn == 0) report.fail("frame: the plug-in drew nothing into the host's framebuffer");
  if (!framebufferKept) report.fail("frame: the host's framebuffer binding was not restored");
  if (glError != "none") report.fail("frame: GL error " + glError + " after the frame");
}

}  // namespace

void checkInstance(const PluginCalls& calls, Report& report) {
  HostFrame frame;
  std::string error;
  if (!frame.create(kFrameWidth, kFrameHeight, &error)) {
    report.fail("instance: " + error);
    return;
  }
  const HostViewport viewport{0, 0, kFrameWidth, kFrameHeight};
  const FFResult created = calls.callWith(FF_INSTANTIATE_GL, &viewport);
  report.add("instance", created == FF_FAIL || created == 0 ? resultText(created) : "created");
  // Neither the failure word nor zero is an instance, so nothing is left to end; only the host
  // frame has to be released before returning.
  if (created == FF_FAIL || created == 0) {
    report.fail("instance: code 18 answered " + resultText(created));
    frame.release();
    return;
  }
  void* instance = reinterpret_cast<void*>(static_cast<std::uintptr_t>(created));
  const std::uint32_t count = parameterCount(calls);
  // Runs before the setting loop below, so the display texts are those of a new instance.
  for (std::uint32_t index = 0; index < count; ++index) {
    report.add(indexKey(index) + "display", displayText(calls, instance, index, report, indexKey(index)));
    reportTextIntoBuffers(calls, FF_GET_PARAM_DISPLAY_NAME, index, instance, indexKey(index) + "display name", report);
  }
  checkEvents(calls, instance, report);
  checkFrame(calls, instance, frame, report);
  for (std::uint32_t index = 0; index < count; ++index) checkSetAndReadBack(calls, instance, index, report);
  // The first collection took what was pending then, so what appears here was raised since, while
  // drawing the frame or setting the parameters.
  checkEvents(calls, instance, report);
  // Ends the instance while the host's GL objects still exist and before the frame is released.
  const FFResult ended = calls.call(FF_DEINSTANTIATE_GL, 0, instance);
  report.add("instance ended", resultText(ended));
  if (ended != FF_SUCCESS) report.fail("instance: code 19 answered " + resultText(ended) + ", expected 0");
  frame.release();
}

}  // namespace codescheck
