/*
 * Measures, size by size, how long the plug-in takes per frame beside a plain copy of the same
 * input to the same output, and prints the outcome as tables or JSON. runBench checks the options,
 * then gives each size its own session, GL objects and result, which measure fills. Inside
 * measure, each frame passes from InputFrames to an upload, then the plug-in, then the copy, and
 * each step's time goes into a series indexed by frame number. The series are cut to the frames
 * after the warm-up before they are summarised. With --passes, the lines the plug-in writes to
 * standard error decide which frames those are.
 */
#include "vyxhost/BenchCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "vyxhost/BackgroundKey.h"
#include "vyxhost/FilterOption.h"
#include "vyxhost/FrameSource.h"
#include "vyxhost/FrameTimes.h"
#include "vyxhost/HostClock.h"
#include "vyxhost/HostFrames.h"
#include "vyxhost/PassThroughCopy.h"
#include "vyxhost/PassTimes.h"
#include "vyxhost/OptionValues.h"
#include "vyxhost/PluginOptions.h"
#include "vyxhost/PluginSession.h"
#include "vyxhost/ValueParsing.h"

namespace vyxhost {

namespace {

// The defaults here serve twice, as fallbacks in runBench and as the default texts of the option
// table, so help follows a change made here.
constexpr Size kDefaultBenchSize = {1280, 720};
constexpr long kDefaultFrames = 30;
constexpr long kDefaultWarmUp = 5;
// A VJ show's frame rate: what "real time" means unless --fps says otherwise.
constexpr double kDefaultTargetFps = 60.0;

// Where a frame's time goes (--passes): the GPU milliseconds of each group,
// averaged over the measured frames, beside the whole frame and the copy.
struct PassTable {
  // Indexed like kPassGroupNames, which both printers use to label the values.
  PassMilliseconds groups{};
  double frameMs = 0.0;  // mean wall time of the plug-in's frame call
  double copyMs = 0.0;   // mean wall time of the pass-through copy
  // A group of 2 ms in a frame of 8 ms has a share of 0.25. GPU time is set against wall time
  // here, so the groups' shares need not add up to 1. A frame time of 0 gives 0 instead of a
  // division by zero.
  double share(double milliseconds) const { return frameMs > 0.0 ? milliseconds / frameMs : 0.0; }
};

// What measure learns about one size and both printers read. The optional members stay empty
// unless --key or --passes asked for them, and the printers test for that before reading them.
struct SizeResult {
  Size size;
  // What a host waits for before the series: creating the instance (code
  // 18) and the first frame, when the plug-in's programs may still be
  // compiling.
  double instanceCreationMs = 0.0;
  // This frame is also the first entry of the plug-in's series, so it counts towards the median
  // only when the measured range starts at frame 0, as it does with --warmup 0.
  double firstFrameMs = 0.0;
  FrameTimes plugin;
  FrameTimes passThrough;
  // With --key background: the input's next frame, decoded and keyed on the CPU.
  std::optional<FrameTimes> keyedInput;
  std::optional<PassTable> passes;
  // Compares medians, so a few slow frames hardly move it. Answers 0 when the copy's median is 0.
  double ratio() const { return passThrough.median > 0.0 ? plugin.median / passThrough.median : 0.0; }
  // A median of 8 ms gives 125 frames a second.
  double framesPerSecond() const { return plugin.median > 0.0 ? 1000.0 / plugin.median : 0.0; }
  // Real time when nine frames in ten fit the frame budget.
  bool realTimeAt(double targetFps) const { return plugin.p90 <= 1000.0 / targetFps; }
};

double mean(const std::vector<double>& values) {
  double sum = 0.0;
  for (double value : values) sum += value;
  return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

// The pass-time lines of the measured frames. A line written during frame f
// (counted from 0) averages frames f-29 to f; only lines whose frames all
// come after the warm-up count. The first such line may come up to 29
// frames late, since the plug-in counts its frames from when it loaded.
class PassWindows {
 public:
  // `wanted` counts windows, not frames: 60 measured frames are 2 windows.
  PassWindows(long warmUp, long wanted) : warmUp(warmUp), wanted(wanted) {}

  // Call once after each frame with that frame's number, since the number is what dates the lines
  // found. Lines that are not pass times are handed on, so the plug-in's other messages are not
  // lost.
  void addLines(long frame, StandardErrorCapture& capture) {
    for (const std::string& line : capture.takeLines()) {
      PassMilliseconds milliseconds;
      if (!parsePassTimesLine(line, milliseconds)) {
        capture.passThrough(line);
        continue;
      }
      // With a warm-up of 5, a line read after frame 34 covers frames 5 to 34 and counts; one read
      // after frame 33 would start at frame 4 and is dropped.
      const long first = frame + 1 - kPassTimesWindow;
      if (first < warmUp || complete()) continue;
      // Only the first accepted line sets the start. Later windows are taken to follow it without
      // a gap, which is what lets measuredEnd work out the end from the number of lines alone.
      if (lines == 0) firstFrame = first;
      for (int group = 0; group < kPassGroupCount; ++group) sums[group] += milliseconds[group];
      ++lines;
    }
  }
  bool complete() const { return lines >= wanted; }
  long measuredBegin() const { return firstFrame; }
  // One past the last measured frame: a start at 5 and 2 windows give 65.
  long measuredEnd() const { return firstFrame + lines * kPassTimesWindow; }
  PassMilliseconds average() const {
    PassMilliseconds milliseconds{};
    // Each line is already a mean over the same number of frames, so the plain mean of the lines
    // is the mean over all their frames. Without lines it is 0.
    for (int group = 0; group < kPassGroupCount; ++group) milliseconds[group] = lines ? sums[group] / lines : 0.0;
    return milliseconds;
  }

 private:
  long warmUp;
  long wanted;
  long lines = 0;
  long firstFrame = 0;
  PassMilliseconds sums{};
};

// The steady clock is not moved by changes to the system time, so a difference can't turn
// negative.
double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The bench's input: the built-in performer at the output size, or the
// user's clip at its own size, started again from its first frame when it
// ends before the bench does.
class InputFrames {
 public:
  // Only stores the settings; the source does not exist until open succeeds, so next and size must
  // not be called before it.
  InputFrames(std::string path, std::string filterGraph, bool backgroundKey, Size outputSize, long frameLimit)
      : path(std::move(path)),
        filterGraph(std::move(filterGraph)),
        backgroundKey(backgroundKey),
        outputSize(outputSize),
        frameLimit(frameLimit) {}

  // Builds the chain in a fixed order, source, then filter graph, then background key, so the key
  // learns from filtered pictures. next calls it again to restart a clip, which rebuilds the whole
  // chain.
  bool open(Failure& failure) {
    SourceOptions sourceOptions;
    sourceOptions.frames = frameLimit;
    sourceOptions.width = outputSize.width;  // the performer's size; a clip has its own
    sourceOptions.height = outputSize.height;
    std::string error;
    source = openInput(path, sourceOptions, error);
    if (!source) return failure.set(kExitRunFailed, error);
    if (!applyFilterGraph(filterGraph, source, failure)) return false;
    // Default settings: MOG2, one second of learning and the model's own threshold.
    return !backgroundKey || applyBackgroundKey(BackgroundKeySettings{}, source, failure);
  }

  // A source that answers false with an empty error has reached its end; with a text it has
  // failed. Only the first case restarts the clip, and only if it has delivered a frame, so an
  // empty clip fails instead of being reopened.
  bool next(Image& picture, Failure& failure) {
    std::string error;
    if (source->next(picture, error)) return ++delivered > 0;
    // At the end of a clip that held frames, it plays again.
    if (error.empty() && delivered > 0) {
      // This happens within the time measure takes for the input, so decoding from the start and
      // learning the background again are charged to the frame that needed the restart.
      if (!open(failure)) return false;
      // Counting starts anew with the reopened clip. If that yields no frame either, the call
      // falls through to the failure below instead of trying a third time.
      delivered = 0;
      if (source->next(picture, error)) return ++delivered > 0;
    }
    return failure.set(kExitRunFailed, error.empty() ? name() + " holds no frame" : error);
  }

  Size size() const { return {source->width(), source->height()}; }
  std::string name() const { return path.empty() ? "the built-in performer" : "'" + path + "'"; }

 private:
  std::string path;
  std::string filterGraph;  // --vf, run again from the start with the clip
  bool backgroundKey;       // --key background, which learns again when the clip starts again
  Size outputSize;
  long frameLimit;
  std::unique_ptr<FrameSource> source;
  long delivered = 0;
};

// One size: a fresh instance, the performer at that size (or the user's clip) as input.
// With --passes the frame count is a whole number of pass-time windows.
bool measure(const ParsedOptions& options, Size size, long frameCount, long warmUp, PluginSession& session,
             HostFrames& frames, PassThroughCopy& copy, SizeResult& result, Failure& failure) {
  // Changes how the loop ends: on a count of frames without it, on a count of complete windows
  // with it. For 5 warm-up and 30 measured frames the limit is 35 without pass times and 64 with
  // them.
  const bool withPasses = options.has("passes");
  // Room for the first whole window to start up to 29 frames late.
  const long frameLimit = warmUp + frameCount + (withPasses ? kPassTimesWindow - 1 : 0);
  if (!session.load(options.has("plugin") ? options.value("plugin") : defaultPluginPath(), failure)) return false;
  if (!session.createInstance(size, failure)) return false;
  result.instanceCreationMs = session.instantiationMilliseconds();
  PluginDescription description;
  std::vector<ParameterSetting> settings;
  // The order matters: collectSettings needs the parameters that describe fills in, and apply
  // needs the settings collected from them. The first step to fail skips the rest.
  if (!session.describe(description, failure) ||
      !collectSettings(description.parameters, options.value("preset"), options.all("set"), settings, failure) ||
      !session.apply(settings, failure))
    return false;
  const bool backgroundKey = options.has("key");
  // Without --input the path is empty, which InputFrames names as the built-in performer; `size`
  // then sets the performer's size, while a clip keeps its own.
  InputFrames input(options.value("input"), options.value("vf"), backgroundKey, size, frameLimit);
  if (!input.open(failure)) return false;
  std::string error;
  // The input must be open by now, because its size is asked for here. Input and output sizes may
  // differ when a clip is used. If frames.create fails, copy.create is not run and the message has
  // no detail to add.
  if (!frames.create(input.size(), size, false) || !copy.create(error))
    return failure.set(kExitRunFailed, "cannot set up the host's GL objects" + (error.empty() ? "" : ": " + error));

  // Left empty without --passes, so standard error is then not touched.
  std::optional<StandardErrorCapture> capture;
  if (withPasses) {
    capture.emplace();
    if (!capture->capturing()) return failure.set(kExitRunFailed, "cannot read the plug-in's pass times back");
  }
  // runBench has rounded the frame count up to whole windows, so this division leaves no
  // remainder.
  PassWindows windows(warmUp, frameCount / kPassTimesWindow);

  const HostClock clock;
  std::vector<double> pluginTimes;
  std::vector<double> copyTimes;
  std::vector<double> inputTimes;
  Image picture;
  for (long frame = 0; frame < frameLimit; ++frame) {
    // Input time is kept in a series of its own, so slow decoding or keying does not count against
    // the plug-in.
    const auto asked = std::chrono::steady_clock::now();
    if (!input.next(picture, failure)) return false;
    inputTimes.push_back(millisecondsSince(asked));
    if (!frames.upload(picture))
      return failure.set(kExitRunFailed, "cannot upload frame " + std::to_string(frame + 1) + " of " + input.name());
    glFinish();  // the upload is the host's cost, not the plug-in's

    hostkit::FrameSettings frameSettings;
    // Time and beat are asked for by frame number, and the beat is derived from that same host
    // time, so the two agree within a frame.
    frameSettings.hostTime = clock.timeOfFrame(frame);
    frameSettings.beat = clock.beatAt(*frameSettings.hostTime);
    auto started = std::chrono::steady_clock::now();
    const FFResult answer = hostkit::runHostFrame(session.library(), session.instance(), frames.frameInput(),
                                                  frames.output(), frameSettings);
    const double pluginMilliseconds = millisecondsSince(started);
    if (hostkit::isFailure(answer))
      return failure.set(kExitRunFailed, "the plug-in failed frame " + std::to_string(frame + 1));

    // The copy draws the same input texture into the same output as the plug-in just did, which
    // makes the two times comparable. glFinish waits for the GPU; without it the clock would stop
    // once the commands were queued.
    started = std::chrono::steady_clock::now();
    frames.output().bindAsHostOutput();
    copy.draw(frames.inputTexture().record());
    glFinish();
    const double copyMilliseconds = millisecondsSince(started);
    if (frame == 0) result.firstFrameMs = pluginMilliseconds;
    pluginTimes.push_back(pluginMilliseconds);
    copyTimes.push_back(copyMilliseconds);
    if (withPasses) {
      // Read the lines before the next frame runs, or they would be dated one frame late and the
      // measured range would shift.
      windows.addLines(frame, *capture);
      if (windows.complete()) break;
    } else if (frame + 1 == warmUp + frameCount) {
      break;
    }
  }
  // Capturing ends here, before the missing-lines failure below can be reported.
  capture.reset();

  // A half-open range of frame indices: 5 warm-up and 30 measured frames give 5 to 35, so frame 35
  // is left out.
  long begin = warmUp;
  long end = warmUp + frameCount;
  if (withPasses) {
    // Reaching the frame limit without enough windows means the measured range is not known, so
    // there is no result to give.
    if (!windows.complete())
      return failure.set(kExitRunFailed, "the plug-in wrote no pass times (it reads FX_PASS_TIMES as it loads)");
    // The windows may start later than the warm-up ended, so the wall times are cut to the frames
    // the GPU times cover.
    begin = windows.measuredBegin();
    end = windows.measuredEnd();
  }
  // The series are cut with the same bounds, so the plug-in, the copy and the keyed input are
  // compared over the same frames.
  const std::vector<double> measuredPlugin(pluginTimes.begin() + begin, pluginTimes.begin() + end);
  const std::vector<double> measuredCopy(copyTimes.begin() + begin, copyTimes.begin() + end);
  result.size = size;
  result.plugin = summariseFrameTimes(measuredPlugin);
  result.passThrough = summariseFrameTimes(measuredCopy);
  // The input's time is reported only when keying is part of it; otherwise the series is dropped.
  if (backgroundKey)
    result.keyedInput = summariseFrameTimes(std::vector<double>(inputTimes.begin() + begin, inputTimes.begin() + end));
  // Means, not medians, because the pass lines carry means and a share should compare like with
  // like.
  if (withPasses) result.passes = PassTable{windows.average(), mean(measuredPlugin), mean(measuredCopy)};
  return true;
}

// Needs result.passes to be set; printResults checks that before calling.
void printPassTable(const SizeResult& result, long frameCount, std::FILE* out) {
  const PassTable& table = *result.passes;
  std::fprintf(out, "\n%dx%d: GPU milliseconds per group with the pass timers on, mean of %ld frames\n",
               result.size.width, result.size.height, frameCount);
  std::fprintf(out, "%-8s %10s %7s\n", "group", "ms", "share");
  for (int group = 0; group < kPassGroupCount; ++group) {
    // The share is a fraction, so 0.25 is printed as 25.0%.
    std::fprintf(out, "%-8s %10.3f %6.1f%%\n", kPassGroupNames[group], table.groups[group],
                 100.0 * table.share(table.groups[group]));
  }
  std::fprintf(out, "%-8s %10.3f %6.1f%%  the plug-in's whole frame (wall clock, to glFinish)\n", "frame",
               table.frameMs, 100.0 * table.share(table.frameMs));
  std::fprintf(out, "%-8s %10.3f %6.1f%%  the pass-through copy\n", "copy", table.copyMs,
               100.0 * table.share(table.copyMs));
}

// Goes through the sizes once for each kind of line, so that lines of one kind stand together and
// the sizes can be compared down the page.
void printResults(const std::vector<SizeResult>& results, long frameCount, long warmUp, double targetFps,
                  std::FILE* out) {
  std::fprintf(out, "%ld frames after %ld warm-up frames; milliseconds per frame, median / 90th percentile\n",
               frameCount, warmUp);
  std::fprintf(out, "%-11s  %-19s  %-19s  %-7s  %s\n", "size", "plug-in", "pass-through", "ratio", "fps");
  for (const SizeResult& result : results) {
    const std::string size = std::to_string(result.size.width) + "x" + std::to_string(result.size.height);
    // Median and percentile are joined into one text first, so that the pair can be padded as a
    // single column.
    char plugin[40];
    char copy[40];
    std::snprintf(plugin, sizeof plugin, "%.2f / %.2f", result.plugin.median, result.plugin.p90);
    std::snprintf(copy, sizeof copy, "%.2f / %.2f", result.passThrough.median, result.passThrough.p90);
    char ratio[24];
    std::snprintf(ratio, sizeof ratio, "%.1fx", result.ratio());
    std::fprintf(out, "%-11s  %-19s  %-19s  %-7s  %.1f\n", size.c_str(), plugin, copy, ratio, result.framesPerSecond());
  }
  // At 60 fps the budget is 16.67 ms, and a 90th percentile equal to the budget still counts as
  // real time.
  for (const SizeResult& result : results) {
    std::fprintf(out, "%dx%d: real time at %g fps: %s (90th percentile %.2f ms, budget %.2f ms)\n", result.size.width,
                 result.size.height, targetFps, result.realTimeAt(targetFps) ? "yes" : "no", result.plugin.p90,
                 1000.0 / targetFps);
  }
  std::vector<SizeMedian> medians;
  for (const SizeResult& result : results) medians.push_back({result.size, result.plugin.median});
  for (const std::string& note : fixedCostNotes(medians)) std::fprintf(out, "%s\n", note.c_str());
  for (const SizeResult& result : results) {
    if (!result.keyedInput) continue;
    std::fprintf(out, "%dx%d: input decoded and keyed against the background (CPU) %.2f / %.2f ms\n", result.size.width,
                 result.size.height, result.keyedInput->median, result.keyedInput->p90);
  }
  for (const SizeResult& result : results) {
    std::fprintf(out, "%dx%d: instance creation %.2f ms, first frame %.2f ms\n", result.size.width, result.size.height,
                 result.instanceCreationMs, result.firstFrameMs);
  }
  for (const SizeResult& result : results) {
    if (result.passes) printPassTable(result, frameCount, out);
  }
}

// Writes the same measurements as printResults but leaves out the fixed-cost notes. With --passes,
// `frameCount` is the rounded count, not the number typed.
void printJson(const std::vector<SizeResult>& results, const std::string& plugin, long frameCount, long warmUp,
               double targetFps, std::FILE* out) {
  // The ordered variant keeps keys in the order they are added, where the library's plain json
  // type sorts them.
  nlohmann::ordered_json json;
  json["plugin"] = plugin;
  json["frames"] = frameCount;
  json["warmup_frames"] = warmUp;
  json["target_fps"] = targetFps;
  json["sizes"] = nlohmann::ordered_json::array();
  for (const SizeResult& result : results) {
    nlohmann::ordered_json entry;
    entry["width"] = result.size.width;
    entry["height"] = result.size.height;
    entry["plugin_ms"] = {{"median", result.plugin.median}, {"p90", result.plugin.p90}};
    entry["passthrough_ms"] = {{"median", result.passThrough.median}, {"p90", result.passThrough.p90}};
    entry["ratio"] = result.ratio();
    entry["fps"] = result.framesPerSecond();
    entry["real_time"] = result.realTimeAt(targetFps);
    entry["instance_creation_ms"] = result.instanceCreationMs;
    entry["first_frame_ms"] = result.firstFrameMs;
    // Measurements that were not asked for leave their key out, so a reader should test for the
    // key and not expect null.
    if (result.keyedInput)
      entry["keyed_input_ms"] = {{"median", result.keyedInput->median}, {"p90", result.keyedInput->p90}};
    if (result.passes) {
      nlohmann::ordered_json milliseconds;
      nlohmann::ordered_json shares;
      for (int group = 0; group < kPassGroupCount; ++group) {
        milliseconds[kPassGroupNames[group]] = result.passes->groups[group];
        shares[kPassGroupNames[group]] = result.passes->share(result.passes->groups[group]);
      }
      // The library turns a braced list of pairs that each start with a string into an object, not
      // an array.
      entry["passes"] = {{"gpu_ms", milliseconds},
                         {"share", shares},
                         {"frame_mean_ms", result.passes->frameMs},
                         {"copy_mean_ms", result.passes->copyMs}};
    }
    json["sizes"].push_back(entry);
  }
  std::fprintf(out, "%s\n", json.dump(2).c_str());
}

// An option that was not given leaves the fallback in `value` and succeeds without any range
// check. A given one must reach `minimum`: 1 for the measured frames, 0 for the warm-up.
bool readCount(const ParsedOptions& options, const std::string& name, long fallback, long minimum, long& value,
               Failure& failure) {
  value = fallback;
  return !options.has(name) || readWholeNumber(name, options.value(name), minimum, kNoLargest, value, failure);
}

}  // namespace

// Takes the list by value because it sorts it; the caller's order of sizes stays as given.
std::vector<std::string> fixedCostNotes(std::vector<SizeMedian> sizes) {
  // The width becomes a double before the product is taken, so large sizes cannot overflow an int.
  const auto pixels = [](const SizeMedian& s) { return static_cast<double>(s.size.width) * s.size.height; };
  std::sort(sizes.begin(), sizes.end(),
            [&](const SizeMedian& a, const SizeMedian& b) { return pixels(a) < pixels(b); });
  std::vector<std::string> notes;
  // Compares neighbours only. Writing the test as small + 1 keeps an empty list from wrapping
  // around below zero.
  for (std::size_t small = 0; small + 1 < sizes.size(); ++small) {
    const SizeMedian& a = sizes[small];
    const SizeMedian& b = sizes[small + 1];
    // 640x360 at 4 ms and 1280x720 at 6 ms earn a note: 4 times the pixels for 1.5 times the time.
    // At 8 ms there is none, as that is exactly twice. A median of 0 is skipped because the note
    // divides by it.
    if (pixels(b) < 4.0 * pixels(a) || a.milliseconds <= 0.0 || b.milliseconds >= 2.0 * a.milliseconds) continue;
    char note[200];
    std::snprintf(note, sizeof note,
                  "note: %dx%d has %.0f times the pixels of %dx%d but costs %.1f times as much: most of the cost at "
                  "%dx%d is fixed",
                  b.size.width, b.size.height, pixels(b) / pixels(a), a.size.width, a.size.height,
                  b.milliseconds / a.milliseconds, a.size.width, a.size.height);
    notes.push_back(note);
  }
  return notes;
}

namespace {

// %g writes 60 where std::to_string would write 60.000000.
std::string fpsText(double fps) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", fps);
  return text;
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the reference stays valid. The
// default texts are for help only; runBench and measure supply the values themselves, looking
// options up by the names given here.
const std::vector<OptionSpec>& benchOptionSpecs() {
  static const std::vector<OptionSpec> specs = {
      {"size", 0, OptionType::Size, "",
       std::to_string(kDefaultBenchSize.width) + "x" + std::to_string(kDefaultBenchSize.height),
       "a size to measure; each size given is measured in turn", true},
      {"input", 'i', OptionType::Path, "CLIP", "the built-in performer at each size",
       "your own clip (a video, a sequence or an image, at its own size, played again from the start when it "
       "ends)"},
      filterGraphOption(),
      {"key", 0, OptionType::Choice, "background", "none",
       "key the input against the background learned from its first second, as render --key background "
       "does (the input's time, decoding and keying, is measured beside the plug-in's)"},
      {"frames", 0, OptionType::WholeNumber, "", std::to_string(kDefaultFrames), "frames measured per size"},
      {"warmup", 0, OptionType::WholeNumber, "", std::to_string(kDefaultWarmUp),
       "frames run before the measured ones, not counted"},
      {"fps", 0, OptionType::FrameRate, "", fpsText(kDefaultTargetFps),
       "the show's frame rate: real time when the plug-in's 90th percentile fits its frame budget"},
      setOption(),
      presetOption(),
      pluginOption(),
      {"passes", 0, OptionType::Flag, "", "",
       "also where the time goes: the plug-in runs with its pass timers on (FX_PASS_TIMES) and each size gets a "
       "table of the GPU milliseconds of its eight groups and their share of the whole frame, beside the whole "
       "frame and the copy. The timers report every 30 frames, so N is rounded up to a multiple of 30, and up to "
       "29 more frames may run after the warm-up until the first 30-frame window starts."},
      {"json", 0, OptionType::Flag, "", "", "one JSON document instead of the tables"},
  };
  return specs;
}

// Checks the options before the first plug-in is loaded, and prints only once every size is
// measured, so a failure at a later size leaves `out` without a partial table.
bool runBench(const ParsedOptions& options, std::FILE* out, Failure& failure) {
  std::vector<Size> sizes;
  for (const std::string& text : options.all("size")) {
    Size size;
    if (!readSize("size", text, size, failure)) return false;
    sizes.push_back(size);
  }
  // The default applies only when no size was given; it is not added to the sizes that were.
  if (sizes.empty()) sizes.push_back(kDefaultBenchSize);
  long frameCount = 0;
  long warmUp = 0;
  if (!readCount(options, "frames", kDefaultFrames, 1, frameCount, failure) ||
      !readCount(options, "warmup", kDefaultWarmUp, 0, warmUp, failure))
    return false;
  double targetFps = kDefaultTargetFps;
  if (options.has("fps") && !parseFrameRate(options.value("fps"), targetFps))
    return failure.set(kExitBadArguments,
                       "--fps expects a rate above 0 such as 60, not \"" + options.value("fps") + "\"");
  std::string filterGraph;
  // A graph that cannot be read ends the run here, before a plug-in is loaded.
  if (!readFilterGraph(options, filterGraph, failure)) return false;
  // The value has to be checked here, since parseOptions does not check choices and measure only
  // looks at whether the option is there. Letter case does not matter.
  if (options.has("key") && lowerCaseText(options.value("key")) != "background")
    return failure.set(kExitBadArguments, "bench --key expects background, not \"" + options.value("key") + "\"");
  // Rounds up: 31 frames become 60, while 30 stay 30.
  if (options.has("passes")) {
    // Whole windows of the plug-in's pass-time lines; its timers are read as it loads.
    frameCount = (frameCount + kPassTimesWindow - 1) / kPassTimesWindow * kPassTimesWindow;
    // Has to come before the loop, because measure loads the plug-in. The last argument replaces a
    // value already in the environment.
    setenv("FX_PASS_TIMES", "1", 1);
  }

  std::vector<SizeResult> results;
  std::string pluginPath;
  for (const Size& size : sizes) {
    PluginSession session;
    HostFrames frames;
    PassThroughCopy copy;
    SizeResult result;
    // The answer is kept instead of returned at once, so that the releases below also run after a
    // failed measurement.
    const bool measured = measure(options, size, frameCount, warmUp, session, frames, copy, result, failure);
    copy.release();
    frames.release();
    // The path is read while the session is still open, and ends up in the JSON document. With
    // several sizes the last one's is kept.
    pluginPath = session.path();
    session.close();
    if (!measured) return false;
    results.push_back(result);
  }
  if (options.has("json"))
    printJson(results, pluginPath, frameCount, warmUp, targetFps, out);
  else
    printResults(results, frameCount, warmUp, targetFps, out);
  return true;
}

// Describes in words what measure and realTimeAt do, so a change to what is timed or to the
// real-time rule needs a change here too.
std::string benchDescription() {
  return "For each size: milliseconds per frame of the plug-in and of a pass-through\n"
         "copy through the same host path, every frame ended with glFinish; median and\n"
         "90th percentile over --frames frames after the --warmup frames, the ratio of\n"
         "the medians and the frames per second of the median. The input is the built-in\n"
         "performer at that size, or with -i your own clip, through the filter graph of\n"
         "--vf if given (its time is the host's, not counted). Then, per size, whether the\n"
         "plug-in keeps up with --fps: yes when its 90th percentile fits the frame\n"
         "budget; a note when a larger size costs little more, as most of the cost is\n"
         "then fixed; and the milliseconds of creating the instance (code 18, the GL\n"
         "context made before it not counted) and of its first frame, which pays for\n"
         "whatever the plug-in left to compile (MESA_SHADER_CACHE_DISABLE=true shows the\n"
         "cold cost on Mesa).\n";
}

}  // namespace vyxhost
