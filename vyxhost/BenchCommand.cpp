#include "vyxhost/BenchCommand.h"

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>

#include "vyxhost/FrameSource.h"
#include "vyxhost/FrameTimes.h"
#include "vyxhost/HostClock.h"
#include "vyxhost/HostFrames.h"
#include "vyxhost/PassThroughCopy.h"
#include "vyxhost/PluginSession.h"

namespace vyxhost {

namespace {

constexpr Size kDefaultBenchSize = {1280, 720};
constexpr long kDefaultFrames = 30;
constexpr long kDefaultWarmUp = 5;

struct SizeResult {
  Size size;
  FrameTimes plugin;
  FrameTimes passThrough;
  double ratio() const { return passThrough.median > 0.0 ? plugin.median / passThrough.median : 0.0; }
};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One size: a fresh instance, the performer at that size as input.
bool measure(const ParsedOptions& options, Size size, long frameCount, long warmUp, PluginSession& session,
             HostFrames& frames, PassThroughCopy& copy, SizeResult& result, Failure& failure) {
  if (!session.load(options.has("plugin") ? options.value("plugin") : defaultPluginPath(), failure) ||
      !session.createInstance(size, failure))
    return false;
  PluginDescription description;
  std::vector<ParameterSetting> settings;
  if (!session.describe(description, failure) ||
      !collectSettings(description.parameters, options.value("preset"), options.all("set"), settings, failure) ||
      !session.apply(settings, failure))
    return false;
  std::string error;
  if (!frames.create(size, size, false) || !copy.create(error))
    return failure.set(kExitRunFailed, "cannot set up the host's GL objects" + (error.empty() ? "" : ": " + error));

  SourceOptions sourceOptions;
  sourceOptions.frames = frameCount + warmUp;
  sourceOptions.width = size.width;
  sourceOptions.height = size.height;
  std::unique_ptr<FrameSource> performer = openPerformerSource(sourceOptions);
  if (!performer) return failure.set(kExitRunFailed, "the built-in performer cannot start");

  const HostClock clock;
  std::vector<double> pluginTimes;
  std::vector<double> copyTimes;
  Image picture;
  for (long frame = 0; frame < frameCount + warmUp; ++frame) {
    if (!performer->next(picture, error) || !frames.upload(picture))
      return failure.set(kExitRunFailed, "the built-in performer stopped at frame " + std::to_string(frame + 1));
    glFinish();  // the upload is the host's cost, not the plug-in's

    hostkit::FrameSettings frameSettings;
    frameSettings.hostTime = clock.timeOfFrame(frame);
    frameSettings.beat = clock.beatAt(*frameSettings.hostTime);
    auto started = std::chrono::steady_clock::now();
    const FFResult answer = hostkit::runHostFrame(session.library(), session.instance(), frames.frameInput(),
                                                  frames.output(), frameSettings);
    const double pluginMilliseconds = millisecondsSince(started);
    if (hostkit::isFailure(answer))
      return failure.set(kExitRunFailed, "the plug-in failed frame " + std::to_string(frame + 1));

    started = std::chrono::steady_clock::now();
    frames.output().bindAsHostOutput();
    copy.draw(frames.inputTexture().record());
    glFinish();
    const double copyMilliseconds = millisecondsSince(started);
    if (frame < warmUp) continue;
    pluginTimes.push_back(pluginMilliseconds);
    copyTimes.push_back(copyMilliseconds);
  }
  result.size = size;
  result.plugin = summariseFrameTimes(pluginTimes);
  result.passThrough = summariseFrameTimes(copyTimes);
  return true;
}

void printResults(const std::vector<SizeResult>& results, long frameCount, long warmUp, std::FILE* out) {
  std::fprintf(out, "%ld frames after %ld warm-up frames; milliseconds per frame, median / 90th percentile\n",
               frameCount, warmUp);
  std::fprintf(out, "%-11s  %-19s  %-19s  %s\n", "size", "plug-in", "pass-through", "ratio");
  for (const SizeResult& result : results) {
    const std::string size = std::to_string(result.size.width) + "x" + std::to_string(result.size.height);
    char plugin[40];
    char copy[40];
    std::snprintf(plugin, sizeof plugin, "%.2f / %.2f", result.plugin.median, result.plugin.p90);
    std::snprintf(copy, sizeof copy, "%.2f / %.2f", result.passThrough.median, result.passThrough.p90);
    std::fprintf(out, "%-11s  %-19s  %-19s  %.1fx\n", size.c_str(), plugin, copy, result.ratio());
  }
}

void printJson(const std::vector<SizeResult>& results, const std::string& plugin, long frameCount, long warmUp,
               std::FILE* out) {
  nlohmann::ordered_json json;
  json["plugin"] = plugin;
  json["frames"] = frameCount;
  json["warmup_frames"] = warmUp;
  json["sizes"] = nlohmann::ordered_json::array();
  for (const SizeResult& result : results) {
    nlohmann::ordered_json entry;
    entry["width"] = result.size.width;
    entry["height"] = result.size.height;
    entry["plugin_ms"] = {{"median", result.plugin.median}, {"p90", result.plugin.p90}};
    entry["passthrough_ms"] = {{"median", result.passThrough.median}, {"p90", result.passThrough.p90}};
    entry["ratio"] = result.ratio();
    json["sizes"].push_back(entry);
  }
  std::fprintf(out, "%s\n", json.dump(2).c_str());
}

bool readCount(const ParsedOptions& options, const std::string& name, long fallback, long minimum, long& value,
               Failure& failure) {
  value = fallback;
  if (!options.has(name)) return true;
  const std::string text = options.value(name);
  long parsed = 0;
  if (text == "0" && minimum == 0) {
    value = 0;
    return true;
  }
  if (!parseCount(text, parsed))
    return failure.set(kExitBadArguments, "--" + name + " expects a whole number of at least " +
                                              std::to_string(minimum) + ", not \"" + text + "\"");
  value = parsed;
  return true;
}

}  // namespace

std::vector<OptionSpec> benchOptionSpecs() {
  return {{"size", 0, true, true}, {"frames"}, {"warmup"},        {"plugin"},
          {"set", 0, true, true},  {"preset"}, {"json", 0, false}};
}

bool runBench(const ParsedOptions& options, std::FILE* out, Failure& failure) {
  std::vector<Size> sizes;
  for (const std::string& text : options.all("size")) {
    Size size;
    if (!parseSize(text, size))
      return failure.set(kExitBadArguments, "--size expects WIDTHxHEIGHT (e.g. 1280x720), not \"" + text + "\"");
    sizes.push_back(size);
  }
  if (sizes.empty()) sizes.push_back(kDefaultBenchSize);
  long frameCount = 0;
  long warmUp = 0;
  if (!readCount(options, "frames", kDefaultFrames, 1, frameCount, failure) ||
      !readCount(options, "warmup", kDefaultWarmUp, 0, warmUp, failure))
    return false;

  std::vector<SizeResult> results;
  std::string pluginPath;
  for (const Size& size : sizes) {
    PluginSession session;
    HostFrames frames;
    PassThroughCopy copy;
    SizeResult result;
    const bool measured = measure(options, size, frameCount, warmUp, session, frames, copy, result, failure);
    copy.release();
    frames.release();
    pluginPath = session.path();
    session.close();
    if (!measured) return false;
    results.push_back(result);
  }
  if (options.has("json"))
    printJson(results, pluginPath, frameCount, warmUp, out);
  else
    printResults(results, frameCount, warmUp, out);
  return true;
}

std::string benchUsage() {
  return "usage: vyxhost bench [--size WxH]... [--frames N] [--warmup N] [--set NAME=VALUE]...\n"
         "                     [--preset FILE] [--plugin PATH] [--json]\n"
         "\n"
         "For each size (default 1280x720): milliseconds per frame of the plug-in and of a\n"
         "pass-through copy through the same host path, the built-in performer as input,\n"
         "every frame ended with glFinish; median and 90th percentile over N frames\n"
         "(default 30) after the warm-up frames (default 5), and the ratio of the medians.\n";
}

}  // namespace vyxhost
