#include "vyxhost/RenderCommand.h"

#include <glob.h>
#include <signal.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "vyxhost/ContactSheet.h"
#include "vyxhost/FilterOption.h"
#include "vyxhost/FrameSink.h"
#include "vyxhost/FrameSource.h"
#include "vyxhost/HostClock.h"
#include "vyxhost/HostFrames.h"
#include "vyxhost/KeyMask.h"
#include "vyxhost/OutputPaths.h"
#include "vyxhost/PluginSession.h"
#include "vyxhost/ProgressLine.h"
#include "vyxhost/ValueParsing.h"
#include "vyxhost/media/FFmpegSupport.h"
#include "vyxhost/media/FrameNumberPattern.h"

namespace vyxhost {

namespace {

constexpr double kStillFramesPerSecond = 30.0;
constexpr long kPerformerFramesPerFiltered = 100;

// Set by SIGINT or SIGTERM; the frame loop stops at the next frame, so the
// outputs are abandoned through their own clean-up and nothing half-written
// stays behind.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

void catchStopSignals() {
  struct sigaction action {};
  action.sa_handler = requestStop;
  // Writes and reads under way finish as if nothing happened; the loop looks at the flag.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// The media layer's messages name the file and the problem; this is for the rare one that says nothing.
std::string orElse(const std::string& error, const std::string& fallback) { return error.empty() ? fallback : error; }

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Everything a render holds while its frames run.
struct RenderRun {
  const RenderOptions& options;
  PluginSession session;
  HostFrames frames;
  std::unique_ptr<FrameSource> source;
  std::unique_ptr<FrameSink> sink;
  ContactSheet sheet;
  Size viewport;
  HostClock clock;
  long limit = -1;
  double firstStamp = 0.0;   // the first rendered frame's own time
  double lastElapsed = 0.0;  // seconds from it to the last frame rendered
  double lastInterval = 0.0;
  bool variableRate = false;  // the input's frames came at varying intervals
  long skip = 0;              // input frames passed over before the first rendered one (--ss, --start-frame)
  long rendered = 0;
  std::optional<KeyParameter> keyParameter;
  std::vector<ParameterSetting> userSettings;
  std::vector<ParameterInfo> parameters;
  // The key the frames were rendered with, and the frames on which it covered
  // nearly all or nearly nothing of the picture.
  KeyUsed keyUsed = KeyUsed::Alpha;
  float lumaThreshold = 0.12f;
  long framesMostlyKeyed = 0;
  long framesBarelyKeyed = 0;
  bool anythingVisible = false;
  std::string sizeNote;  // how the written frames differ in size, if they do

  explicit RenderRun(const RenderOptions& renderOptions) : options(renderOptions) {}

  bool openSource(Failure& failure) {
    SourceOptions sourceOptions;
    sourceOptions.fps = options.fps;
    // The performer makes as many frames as it is asked for, the skipped ones included.
    sourceOptions.frames = limit < 0 ? limit : limit + skip;
    // A graph may drop frames (fps=10, select): the performer plays on until
    // the render has its frames, or a hundred times as many have gone in.
    if (!options.filterGraph.empty() && options.input.empty() && sourceOptions.frames > 0)
      sourceOptions.frames *= kPerformerFramesPerFiltered;
    sourceOptions.width = options.size.width;
    sourceOptions.height = options.size.height;
    std::string error;
    source = openInput(options.input, sourceOptions, error);
    if (!source) return failure.set(kExitRunFailed, error);
    if (!applyFilterGraph(options.filterGraph, source, failure)) return false;
    return options.key != KeyMode::Background || applyBackgroundKey(options.backgroundKey, source, failure);
  }

  // Before anything loads: a render that may not write its outputs stops here.
  bool checkOutputs(Failure& failure) const {
    if (!options.output.empty() && options.output == options.sheet)
      return failure.set(kExitBadArguments, "-o and --sheet name the same file");
    for (const std::string& output : {options.output, options.sheet}) {
      if (output.empty() || output == kStandardStream) continue;
      // A sequence's frame count is known only once the input is open; its
      // first frame stops the render before anything loads.
      if (!checkNotTheInput(output, options.input, framesAtMost(), failure) ||
          !checkOverwrite(output, options.overwrite, 1, failure))
        return false;
    }
    return true;
  }

  // Before the input opens: the most frames the render writes, or -1 when
  // only the input can tell (a video's own rate changes what --duration and
  // --to count). A single picture is one frame unless told otherwise; only a
  // .png can be a frame of a (.png) sequence output.
  long framesAtMost() const {
    const bool sequence = FrameNumberPattern::parse(options.input).has_value();
    const bool picture = !sequence && lowerCaseExtension(options.input) == "png";
    if (!sequence && !picture) return -1;
    if (limit >= 0) return limit;
    return picture ? 1 : -1;
  }

  bool prepare(Failure& failure) {
    // Images and the performer play at 30 fps unless told otherwise; a video
    // has its own rate, known once it is open.
    clock.fps = options.fps > 0.0 ? options.fps : kStillFramesPerSecond;
    limitFrames();
    if (!checkOutputs(failure)) return false;
    // The plug-in reads its view once, as it loads.
    if (!options.view.empty()) setenv("FX_DEBUG_VIEW", options.view.c_str(), 1);
    if (options.verbose) showFFmpegLogs();
    if (!session.load(options.plugin.empty() ? defaultPluginPath() : options.plugin, failure)) return false;

    clock.start = options.start;
    if (limit < 0 && options.input.empty()) limit = kDefaultPerformerFrames;
    skip = framesBeforeStart();
    if (!openSource(failure)) return false;
    if (options.fps <= 0.0 && source->fps() > 0.0) clock.fps = source->fps();
    limitFrames();
    skip = framesBeforeStart();
    chooseTempo(options.tempo, soundFile() ? options.input : std::string(), static_cast<double>(skip) / clock.fps,
                clock, stderr);
    viewport = options.size.width > 0 ? options.size : Size{source->width(), source->height()};

    if (!session.createInstance(viewport, failure)) return false;
    PluginDescription description;
    if (!session.describe(description, failure)) return false;
    if (!collectSettings(description.parameters, options.preset, options.settings, userSettings, failure)) return false;
    if (!session.apply(userSettings, failure)) return false;
    parameters = description.parameters;
    keyParameter = findKeyParameter(description.parameters);
    if (!keyParameter && options.key != KeyMode::Auto)
      return failure.set(kExitBadArguments, "--key: this plug-in has no \"Mask Source\" with an alpha and a luma key");
    if (const std::optional<float> threshold = currentValue("Luma_Key")) lumaThreshold = *threshold;

    if (!options.sheet.empty() && !checkOutputFolder(options.sheet, failure)) return false;
    if (!options.output.empty()) {
      if (options.output != kStandardStream &&
          !checkOverwrite(options.output, options.overwrite, expectedFrames(), failure))
        return false;
      SinkOptions sinkOptions;
      sinkOptions.width = viewport.width;
      sinkOptions.height = viewport.height;
      sinkOptions.fps = clock.fps;
      sinkOptions.background = options.background;
      sinkOptions.codec = options.codec;
      sinkOptions.crf = options.crf;
      // A file's sound comes along.
      if (!options.noAudio && soundFile()) sinkOptions.audioFrom = options.input;
      // The background key's learning frames are not rendered, so the sound starts after them too.
      const long learned = options.key == KeyMode::Background ? learningFrames(options.backgroundKey, clock.fps) : 0;
      sinkOptions.audioStart = static_cast<double>(skip + learned) / clock.fps;
      sinkOptions.variableTiming = source->keepsOwnTiming();
      sinkOptions.overwrite = options.overwrite;
      std::string error;
      sink = openFileSink(options.output, sinkOptions, error);
      if (!sink) return failure.set(kExitRunFailed, orElse(error, "cannot write '" + options.output + "'"));
      if (!sink->soundNote().empty())
        std::fprintf(stderr, "vyxhost: %s (--no-audio to drop it)\n", sink->soundNote().c_str());
    }
    if (!frames.create({source->width(), source->height()}, viewport, options.powerOfTwo))
      return failure.set(kExitRunFailed,
                         "cannot create the host's textures at " + sizeText(viewport.width, viewport.height));
    return true;
  }

  // The input is a file whose sound can be read (a stream on standard input cannot be read twice).
  bool soundFile() const {
    return !options.input.empty() && options.input != kStandardStream && !FrameNumberPattern::parse(options.input);
  }

  void limitFrames() {
    if (options.frames > 0) limit = options.frames;
    if (options.duration > 0.0) limit = std::max(1L, std::lround(options.duration * clock.fps));
    if (options.seekEnd >= 0.0) {
      const double start = options.startFrame > 0 ? (options.startFrame - 1) / clock.fps : std::max(0.0, options.seek);
      limit = std::max(1L, std::lround((options.seekEnd - start) * clock.fps));
    }
  }

  // At the input's own rate (or --fps): a seek lands on the frame shown at that time.
  long framesBeforeStart() const {
    if (options.startFrame > 0) return options.startFrame - 1;
    return options.seek > 0.0 ? std::lround(options.seek * clock.fps) : 0;
  }

  long expectedFrames() const {
    const long known = source->frameCount() < 0 ? -1 : std::max(0L, source->frameCount() - skip);
    if (limit < 0) return known;
    return known < 0 ? limit : std::min(limit, known);
  }

  // Seconds from the first rendered frame to this one: a video's own
  // timestamps, which may vary from frame to frame, else one frame at the
  // clock's rate. The plug-in's host time and the output follow it.
  double frameElapsed(long frame) {
    const double stamp = source->frameTime();
    if (stamp < 0.0) return static_cast<double>(frame) / clock.fps;
    if (frame == 0) firstStamp = stamp;
    const double elapsed = stamp - firstStamp;
    if (frame > 0) {
      const double interval = elapsed - lastElapsed;
      // Half a millisecond covers the rounding of a constant rate's stamps.
      if (frame > 1 && std::abs(interval - lastInterval) > 0.0005) variableRate = true;
      lastInterval = interval;
    }
    lastElapsed = elapsed;
    return elapsed;
  }

  // Decodes and drops the frames before the start; an input that ends first is an error.
  bool skipToStart(Image& picture, Failure& failure) {
    for (long passed = 0; passed < skip; ++passed) {
      std::string error;
      if (source->next(picture, error)) continue;
      if (!error.empty()) return failure.set(kExitRunFailed, error);
      return failure.set(kExitRunFailed, inputName() + " ends at frame " + std::to_string(passed) +
                                             ", before the start at frame " + std::to_string(skip + 1));
    }
    return true;
  }

  bool renderFrames(Failure& failure) {
    const long total = expectedFrames();
    sheet.start(total);
    ProgressLine progress(stderr);
    progress.start(total);
    Image picture;
    Image result;
    if (!skipToStart(picture, failure)) {
      progress.finish();
      return false;
    }
    for (long frame = 0; limit < 0 || frame < limit; ++frame) {
      if (stopRequested) {
        progress.finish();
        return failure.set(kExitInterrupted, "interrupted at frame " + std::to_string(frame + 1) + ", nothing written");
      }
      std::string error;
      if (!source->next(picture, error)) {
        if (error.empty()) break;
        progress.finish();
        return failure.set(kExitRunFailed, error);
      }
      if (frame == 0 && !chooseKeyFor(picture, failure)) {
        progress.finish();
        return false;
      }
      if (options.key == KeyMode::Dark) keyDarkFigure(picture, lumaThreshold);
      countKeyCoverage(picture);
      if (!frames.upload(picture)) {
        progress.finish();
        return failure.set(kExitRunFailed, "frame " + std::to_string(frame + 1) + " of " + inputName() + " is " +
                                               sizeText(picture.width, picture.height) + ", not " +
                                               sizeText(source->width(), source->height()));
      }
      const double elapsed = frameElapsed(frame);
      hostkit::FrameSettings settings;
      settings.hostTime = clock.start + elapsed;
      settings.beat = clock.beatAt(*settings.hostTime);
      const FFResult answer =
          hostkit::runHostFrame(session.library(), session.instance(), frames.frameInput(), frames.output(), settings);
      if (hostkit::isFailure(answer)) {
        progress.finish();
        return failure.set(kExitRunFailed, "the plug-in failed frame " + std::to_string(frame + 1));
      }
      frames.readBack(result);
      anythingVisible = anythingVisible || !looksEmpty(result);
      if (sink && !sink->writeAt(result, elapsed, error)) {
        progress.finish();
        return failure.set(kExitRunFailed, error);
      }
      if (!options.sheet.empty()) sheet.add(frame, result);
      rendered = frame + 1;
      progress.frameDone(rendered);
    }
    progress.finish();
    if (rendered == 0) return failure.set(kExitRunFailed, inputName() + " holds no frame");
    if (!anythingVisible) {
      std::fprintf(stderr, "vyxhost: every frame came out empty (all black, or nothing above 20 %% coverage)%s\n",
                   keyParameter ? "; is the key right for this input? see what it finds with --view mask" : "");
    }
    if (keyParameter && keyUsed != KeyUsed::WholeFrame) {
      // Most frames, not the odd one where the performer leaves the picture.
      if (framesMostlyKeyed * 2 > rendered)
        std::fprintf(stderr,
                     "vyxhost: the key covers more than 60 %% of most frames: it probably found the "
                     "background, not the figure; try %s\n",
                     otherKeys().c_str());
      else if (framesBarelyKeyed * 2 > rendered)
        std::fprintf(stderr,
                     "vyxhost: the key covers less than 0.5 %% of most frames: it probably finds nothing "
                     "here; try %s\n",
                     otherKeys().c_str());
    }
    return true;
  }

  // What a user can try when the key used finds the wrong thing.
  std::string otherKeys() const {
    const std::string used = options.key == KeyMode::Dark         ? "dark"
                             : options.key == KeyMode::Background ? "background"
                             : keyUsed == KeyUsed::Luma           ? "luma"
                                                                  : "alpha";
    std::string keys;
    for (const char* key : {"luma", "dark", "alpha", "background"})
      if (used != key) keys += (keys.empty() ? "--key " : ", --key ") + std::string(key);
    // A coloured screen is keyed before the plug-in.
    return keys + ", --vf chromakey=COLOUR:0.1:0.05 for a green or blue screen, or --view mask to see what it finds";
  }

  // A parameter's value for this render: the user's last word, else its default.
  std::optional<float> currentValue(const char* name) const {
    std::string error;
    const ParameterInfo* parameter = findParameter(parameters, name, error);
    if (!parameter) return std::nullopt;
    std::optional<float> value = parameter->defaultValue;
    for (const ParameterSetting& user : userSettings)
      if (user.index == parameter->index && !user.isText) value = user.value;
    return value;
  }

  void countKeyCoverage(const Image& keyedPicture) {
    if (!keyParameter || keyUsed == KeyUsed::WholeFrame) return;
    const double coverage = keyCoverage(keyedPicture, keyUsed, lumaThreshold);
    framesMostlyKeyed += coverage > 0.6 ? 1 : 0;
    framesBarelyKeyed += coverage < 0.005 ? 1 : 0;
  }

  // An input is keyed by what it holds, which the first frame shows: a video
  // may carry an alpha channel that is opaque everywhere.
  bool chooseKeyFor(const Image& firstPicture, Failure& failure) {
    const InputAlpha alpha = measureAlpha(source->hasAlpha(), firstPicture);
    std::string notice;
    const std::optional<ParameterSetting> key = chooseKey(options.key, keyParameter, alpha, userSettings, notice);
    if (!notice.empty()) std::fprintf(stderr, "vyxhost: %s\n", notice.c_str());
    if (options.key == KeyMode::Background) {
      std::fprintf(stderr,
                   "vyxhost: keying against the background learned from the first %ld frames, which are not "
                   "rendered\n",
                   learningFrames(options.backgroundKey, clock.fps));
    }
    if (options.key == KeyMode::Dark) {
      std::fprintf(stderr, "vyxhost: keying a dark figure: alpha from the inverted luma key at Luma_Key %.2f\n",
                   static_cast<double>(lumaThreshold));
    }
    if (keyParameter) {
      const std::optional<float> mask = key ? std::optional<float>(key->value) : currentValue("Mask Source");
      keyUsed = mask && *mask == keyParameter->lumaOption ? KeyUsed::Luma : KeyUsed::Alpha;
      // "Full Frame" makes the whole picture the figure, whatever the key.
      std::string unused;
      const ParameterInfo* scope = findParameter(parameters, "Scope", unused);
      const std::optional<float> scopeValue = currentValue("Scope");
      if (scope && scopeValue && *scopeValue >= 0.0f && *scopeValue < scope->optionLabels.size() &&
          lowerCaseText(scope->optionLabels[static_cast<std::size_t>(*scopeValue)]).find("full") != std::string::npos)
        keyUsed = KeyUsed::WholeFrame;
    }
    return !key || session.apply({*key}, failure);
  }

  // The key in the summary's words.
  std::string keyName() const {
    if (!keyParameter) return {};
    if (keyUsed == KeyUsed::WholeFrame) return "whole frame";
    if (options.key == KeyMode::Dark) return "dark figure (vyxhost's)";
    if (options.key == KeyMode::Background) return "background (vyxhost's)";
    return keyUsed == KeyUsed::Luma ? "luma" : "alpha";
  }

  // All or nothing: the sheet is written first and taken back when the main
  // output cannot be finished.
  bool finishOutputs(Failure& failure) {
    std::string error;
    if (!options.sheet.empty() &&
        !writePngFile(options.sheet, sheet.compose(options.background), error, options.overwrite))
      return failure.set(kExitRunFailed, error);
    if (sink) sizeNote = sink->sizeNote();
    if (sink && !sink->finish(error)) {
      if (!options.sheet.empty()) std::remove(options.sheet.c_str());
      return failure.set(kExitRunFailed, error);
    }
    return true;
  }

  std::string inputName() const {
    if (options.input.empty()) return "the performer";
    return options.input == kStandardStream ? "standard input" : "'" + options.input + "'";
  }

  void close() {
    frames.release();
    session.close();
  }
};

}  // namespace

namespace {

bool isGlob(const std::string& text) { return text.find_first_of("*?[") != std::string::npos; }

// The files a batch renders: each -i, globs expanded in name order.
bool expandInputs(const std::vector<std::string>& given, std::vector<std::string>& inputs, Failure& failure) {
  for (const std::string& input : given) {
    if (!isGlob(input) || FrameNumberPattern::parse(input)) {
      inputs.push_back(input);
      continue;
    }
    glob_t found{};
    const int result = glob(input.c_str(), 0, nullptr, &found);
    for (std::size_t i = 0; result == 0 && i < found.gl_pathc; ++i) inputs.push_back(found.gl_pathv[i]);
    globfree(&found);
    if (result != 0) return failure.set(kExitRunFailed, "no file matches '" + input + "'");
  }
  return true;
}

// A batch output keeps its input's name, and its type where vyxhost writes it.
std::string batchOutputName(const std::string& input) {
  const std::size_t slash = input.find_last_of('/');
  const std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string extension = lowerCaseExtension(name);
  for (const char* kept : {"mp4", "mov", "mkv", "webm", "gif", "png", "jpg"})
    if (extension == kept) return stem + "." + extension;
  return stem + ".mp4";
}

bool runBatch(const RenderOptions& options, const std::vector<std::string>& inputs, std::FILE* summary,
              Failure& failure) {
  std::string folder = options.output;
  if (folder.empty() || !options.sheet.empty() || folder == kStandardStream)
    return failure.set(kExitBadArguments, "several inputs render into a folder: give -o FOLDER/ and no --sheet");
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    return failure.set(kExitRunFailed, "-o " + folder + " is not a folder (several inputs render into one)");
  if (folder.back() != '/') folder += '/';
  for (std::size_t index = 0; index < inputs.size(); ++index) {
    RenderOptions one = options;
    one.inputs = {inputs[index]};
    one.input = inputs[index];
    one.output = folder + batchOutputName(inputs[index]);
    std::fprintf(stderr, "vyxhost: %zu of %zu: %s\n", index + 1, inputs.size(), inputs[index].c_str());
    if (!runRender(one, summary, failure)) return false;
  }
  return true;
}

}  // namespace

bool runRender(const RenderOptions& options, std::FILE* summary, Failure& failure) {
  std::vector<std::string> inputs;
  if (!expandInputs(options.inputs, inputs, failure)) return false;
  const bool batch = inputs.size() > 1 || (options.inputs.size() == 1 && isGlob(options.inputs[0]) &&
                                           !FrameNumberPattern::parse(options.inputs[0]));
  if (batch) return runBatch(options, inputs, summary, failure);

  catchStopSignals();
  RenderRun run(options);
  const bool rendered = run.prepare(failure) && run.renderFrames(failure) && run.finishOutputs(failure);
  run.close();
  if (!rendered) return false;

  const bool piped = options.output == kStandardStream;
  std::string written = piped ? "standard output" : options.output;
  // The summary says what the file holds.
  if (!run.sizeNote.empty()) written += " (" + run.sizeNote + ")";
  if (!options.sheet.empty()) written += (written.empty() ? "" : " and ") + options.sheet;
  // Standard output carries the frames; the summary goes beside them.
  char rate[64];
  if (run.variableRate && run.lastElapsed > 0.0) {
    std::snprintf(rate, sizeof rate, "a variable rate (%.3g fps on average)",
                  static_cast<double>(run.rendered - 1) / run.lastElapsed);
  } else {
    std::snprintf(rate, sizeof rate, "%g fps", run.clock.fps);
  }
  const std::string key = run.keyName();
  std::fprintf(piped ? stderr : summary, "rendered %ld frame%s at %dx%d, %s, to %s%s\n", run.rendered,
               run.rendered == 1 ? "" : "s", run.viewport.width, run.viewport.height, rate, written.c_str(),
               key.empty() ? "" : ("; key: " + key).c_str());
  return true;
}

}  // namespace vyxhost
