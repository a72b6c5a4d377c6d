/*
 * Turns the parsed command line of a render into RenderOptions. One table describes the options
 * for the parser and the help, and readRenderOptions then takes their values out by name, so a
 * name in the table and the string looked up here must stay the same. The small readers above it
 * share one convention: an option that is absent counts as read and leaves the field's default
 * alone. Reading stops at the first problem, which goes into the Failure, so the options may be
 * half filled when the result is false.
 */
#include "vyxhost/RenderCommand.h"
#include "vyxhost/FilterOption.h"
#include "vyxhost/OptionValues.h"
#include "vyxhost/PluginOptions.h"
#include "vyxhost/media/BeatTracker.h"

namespace vyxhost {

namespace {

// Absence short-circuits to true before readNumber runs, so `value` keeps what the caller put
// there.
bool readNumberOption(const ParsedOptions& parsed, const std::string& name, double& value, Failure& failure) {
  return !parsed.has(name) || readNumber(name, parsed.value(name), value, failure);
}

// The range test applies only to an option that was given, so a field whose default is 0 still
// passes when the option is absent.
bool readPositive(const ParsedOptions& parsed, const std::string& name, double& value, Failure& failure) {
  if (!readNumberOption(parsed, name, value, failure)) return false;
  // Written as !(value > 0.0) rather than value <= 0.0 so that a NaN would be refused too.
  if (parsed.has(name) && !(value > 0.0))
    return failure.set(kExitBadArguments, "--" + name + " must be above 0, not " + parsed.value(name));
  return true;
}

// Fills the request that chooseTempo later applies to the host clock; no sound is listened to yet.
bool readTempo(const ParsedOptions& parsed, TempoRequest& tempo, Failure& failure) {
  tempo.automatic = parsed.has("bpm") && parsed.value("bpm") == "auto";
  // Refused while the command line is read, so a build without beat tracking fails before any
  // rendering starts.
  if (tempo.automatic && !beatTrackingAvailable())
    return failure.set(kExitBadArguments,
                       "--bpm auto: this vyxhost was built without aubio; install libaubio-dev and build again, "
                       "or give --bpm N");
  // With "auto" the number is not read, so tempo.bpm keeps its default of 120, the tempo
  // chooseTempo falls back on when it finds none.
  if (!tempo.automatic && !readPositive(parsed, "bpm", tempo.bpm, failure)) return false;
  // Kept apart from the value because 0 is a valid offset: chooseTempo needs to know whether the
  // user fixed bar 1 or left it to be found.
  tempo.barOffsetGiven = parsed.has("bar-offset");
  if (!readNumberOption(parsed, "bar-offset", tempo.barOffset, failure)) return false;
  // readWholeNumber writes a long while the field is an int. Starting from the default means an
  // absent option writes the same number back, and the range 1 to 64 keeps the cast below
  // lossless.
  long beats = tempo.beatsPerBar;
  if (parsed.has("beats-per-bar") && !readWholeNumber("beats-per-bar", parsed.value("beats-per-bar"), 1, 64, beats, failure))
    return false;
  tempo.beatsPerBar = static_cast<int>(beats);
  return true;
}

// Compares against options.key, so --key has to be read before this is called.
bool readBackgroundKey(const ParsedOptions& parsed, RenderOptions& options, Failure& failure) {
  const bool given = parsed.has("key-model") || parsed.has("key-learn") || parsed.has("key-threshold");
  // Refuses the three options with another key mode instead of ignoring them, so a forgotten --key
  // background shows up as an error.
  if (given && options.key != KeyMode::Background)
    return failure.set(kExitBadArguments, "--key-model, --key-learn and --key-threshold go with --key background");
  BackgroundKeySettings& settings = options.backgroundKey;
  if (parsed.has("key-model")) {
    // Lower-cased for the comparison, so MOG2 and KNN work as well; the message quotes the text as
    // it was typed.
    const std::string model = lowerCaseText(parsed.value("key-model"));
    if (model != "mog2" && model != "knn")
      return failure.set(kExitBadArguments,
                         "--key-model expects mog2 or knn, not \"" + parsed.value("key-model") + "\"");
    settings.model = model == "knn" ? BackgroundModel::Knn : BackgroundModel::Mog2;
  }
  if (parsed.has("key-learn") &&
      !readWholeNumber("key-learn", parsed.value("key-learn"), 0, kNoLargest, settings.learnFrames, failure))
    return false;
  // Without the option the default stays, and BackgroundKeySource puts in 400 for KNN or 16 for
  // MOG2 when the threshold is not above 0.
  return readPositive(parsed, "key-threshold", settings.threshold, failure);
}

}  // namespace

// The default column is text for the help only. The defaults that take effect are field
// initialisers such as TempoRequest's 120 BPM and 4 beats, so a change to one needs the same
// change in the other.
const std::vector<OptionSpec>& renderOptionSpecs() {
  // Built on the first call and kept for the life of the program, so callers may hold the
  // reference. The shared entries such as pluginOption() are fetched at that moment, not during
  // static initialisation.
  static const std::vector<OptionSpec> specs = {
      {"input", 'i', OptionType::Path, "", "the built-in performer (1280x720, 30 fps, 150 frames)",
       "a video, an image sequence (frames/%04d.png) or one image; several -i or a glob ('clips/*.mov') render "
       "each into the folder -o names, under its own name; - for a stream on standard input (NUT, Matroska, "
       "MPEG-TS)",
       true},
      {"output", 'o', OptionType::Path, "", "",
       ".mp4 (H.264), .mov (ProRes 4444 with alpha), .mkv (H.264), .webm (VP9 with alpha), .gif, a sequence "
       "(out/%04d.png), or one .png or .jpg (the last frame); - for raw RGBA in NUT on standard output "
       "(| ffmpeg -i - ...)"},
      {"codec", 0, OptionType::Text, "NAME", "the output type's own (see --output)",
       "another codec of the output's type: .mp4 hevc; .mov h264; .mkv hevc or ffv1 (lossless, with alpha)"},
      {"crf", 0, OptionType::WholeNumber, "", "18 for H.264, 20 for HEVC, 30 for VP9",
       "quality of H.264, HEVC and VP9, 0 to 63, lower is better"},
      {"sheet", 0, OptionType::Path, "FILE.png", "", "also a contact sheet of evenly spaced frames"},
      {"overwrite", 'y', OptionType::Flag, "", "", "replace outputs that exist (else the render refuses)"},
      {"no-overwrite", 'n', OptionType::Flag, "", "", "never replace an output that exists"},
      pluginOption(),
      setOption(),
      presetOption(),
      {"view", 0, OptionType::Choice, "mask|fields", "the effect",
       "what the plug-in's analysis sees instead of the effect: mask, the key's coverage; fields: coverage, its "
       "two blurs and the motion (the plug-in's FX_DEBUG_VIEW)"},
      {"key", 0, OptionType::Choice, "auto|alpha|luma|dark|background",
       "auto: alpha where the input's alpha separates something, else luma",
       "how the performer is found; dark: a dark figure on a light ground, what is darker than Luma_Key (the luma "
       "key turned round, made by vyxhost); background: for a fixed camera, what differs from the background "
       "learned from the clip's opening frames (made by vyxhost; the clip should open on the empty scene)"},
      {"key-model", 0, OptionType::Choice, "mog2|knn", "mog2", "the background key's model of the scene"},
      {"key-learn", 0, OptionType::WholeNumber, "", "one second of frames",
       "frames the background key learns from before the render starts; they are not rendered"},
      {"key-threshold", 0, OptionType::Number, "T", "16 for mog2, 400 for knn",
       "how far a pixel may differ from the background and still be background"},
      filterGraphOption(),
      {"size", 0, OptionType::Size, "", "the input's size", "the host viewport"},
      {"fps", 0, OptionType::FrameRate, "", "the input's; 30 for images", "frame rate, e.g. 25 or 30000/1001"},
      {"frames", 0, OptionType::WholeNumber, "", "the whole input; one for an image", "how many frames"},
      {"duration", 0, OptionType::Number, "S", "", "how many seconds, instead of --frames"},
      {"ss", 0, OptionType::TimePoint, "", "",
       "start T into the input (seconds or [HH:]MM:SS); the plug-in's clock still starts at --start"},
      {"to", 0, OptionType::TimePoint, "", "", "end T into the input, instead of --frames or --duration"},
      {"start-frame", 0, OptionType::WholeNumber, "", "", "start at the input's frame N (from 1), instead of --ss"},
      {"start", 0, OptionType::Number, "S", "0", "host time of the first frame"},
      {"bpm", 0, OptionType::Text, "N|auto", "120",
       "tempo of the bar phase; auto: the tempo of the input's sound, bar 1 at its first strong beat"},
      {"bar-offset", 0, OptionType::Number, "S", "the first strong beat with --bpm auto, else host time 0",
       "seconds into the input where bar 1 starts"},
      {"beats-per-bar", 0, OptionType::WholeNumber, "", "4", "beats in a bar of the bar phase"},
      {"pot", 0, OptionType::Flag, "", "", "input textures at power-of-two sizes, as some hosts make them"},
      {"background", 0, OptionType::Colour, "", "black", "#RRGGBB, R,G,B or a name, behind outputs without alpha"},
      {"no-audio", 0, OptionType::Flag, "", "", "leave out the input's sound (else copied into video outputs)"},
      {"verbose", 'v', OptionType::Flag, "", "", "FFmpeg's own log lines too (else one line of vyxhost's per problem)"},
  };
  return specs;
}

// Most checks on a pair of options come after both were read or test only their presence, so their
// order matters little; --key before the background key's settings is the exception.
bool readRenderOptions(const ParsedOptions& parsed, RenderOptions& options, Failure& failure) {
  if (parsed.has("input")) options.inputs = parsed.all("input");
  // An empty input stands for the built-in performer; with several inputs this holds the first,
  // and options.inputs keeps them all.
  options.input = options.inputs.empty() ? std::string() : options.inputs.front();
  // An absent option has to read as empty text here, because the test for something to write looks
  // at whether output and sheet are empty.
  options.output = parsed.value("output");
  options.sheet = parsed.value("sheet");
  options.plugin = parsed.value("plugin");
  options.preset = parsed.value("preset");
  options.settings = parsed.all("set");
  options.powerOfTwo = parsed.has("pot");
  // Tested before either is applied, otherwise -n would silently win over -y. With neither,
  // options.overwrite keeps its default.
  if (parsed.has("overwrite") && parsed.has("no-overwrite"))
    return failure.set(kExitBadArguments, "give -y or -n, not both");
  if (parsed.has("overwrite")) options.overwrite = Overwrite::Replace;
  if (parsed.has("no-overwrite")) options.overwrite = Overwrite::Never;
  options.verbose = parsed.has("verbose");
  options.noAudio = parsed.has("no-audio");
  options.codec = parsed.value("codec");
  if (parsed.has("crf")) {
    // Read through a long because options.crf is narrower; 0 to 63 fits either way.
    long crf = 0;
    if (!readWholeNumber("crf", parsed.value("crf"), 0, 63, crf, failure)) return false;
    options.crf = static_cast<int>(crf);
  }
  if (!readFilterGraph(parsed, options.filterGraph, failure)) return false;
  options.view = parsed.value("view");
  // The test for presence lets an absent --view through, whose text is not one of the two names.
  if (parsed.has("view") && options.view != "mask" && options.view != "fields")
    return failure.set(kExitBadArguments, "--view expects mask or fields, not \"" + options.view + "\"");
  if (parsed.has("key") && !parseKeyMode(parsed.value("key"), options.key))
    return failure.set(kExitBadArguments,
                       "--key expects auto, alpha, luma, dark or background, not \"" + parsed.value("key") + "\"");
  // Has to follow the parsing of --key, since it checks the mode that was chosen.
  if (!readBackgroundKey(parsed, options, failure)) return false;
  // Either one is enough: a contact sheet can be made without a rendered output.
  if (options.output.empty() && options.sheet.empty())
    return failure.set(kExitBadArguments, "nothing to write: give -o OUTPUT, --sheet FILE.png or both");
  if (!options.sheet.empty() && !hasExtension(options.sheet, ".png"))
    return failure.set(kExitBadArguments, "--sheet must name a .png file, not '" + options.sheet + "'");
  if (parsed.has("size") && !readSize("size", parsed.value("size"), options.size, failure)) return false;
  // The smallest count is 1, so --frames 0 is an error and not a way to ask for the whole input.
  if (parsed.has("frames") && !readWholeNumber("frames", parsed.value("frames"), 1, kNoLargest, options.frames, failure))
    return false;
  if (parsed.has("frames") && parsed.has("duration"))
    return failure.set(kExitBadArguments, "give --frames or --duration, not both");
  // Each pair ties an option's name to the field it fills, and the pointer lets the loop write
  // straight into `options`. The first pair spells out its type because the list's element type is
  // deduced from it.
  for (const auto& [name, value] : {std::pair<const char*, double*>{"ss", &options.seek}, {"to", &options.seekEnd}}) {
    if (parsed.has(name) && !readTimePoint(name, parsed.value(name), *value, failure)) return false;
  }
  if (parsed.has("start-frame") && !parseCount(parsed.value("start-frame"), options.startFrame))
    return failure.set(kExitBadArguments,
                       "--start-frame expects a frame number from 1, not \"" + parsed.value("start-frame") + "\"");
  // Both options name the place where the render starts, so neither could be given precedence
  // without surprising someone.
  if (parsed.has("ss") && parsed.has("start-frame"))
    return failure.set(kExitBadArguments, "give --ss or --start-frame, not both");
  if (parsed.has("to") && (parsed.has("frames") || parsed.has("duration")))
    return failure.set(kExitBadArguments, "give --to or --frames/--duration, not both");
  // Compared only when both are given. Equal times are refused as well: --ss 10 --to 10 would
  // leave nothing between them.
  if (parsed.has("to") && parsed.has("ss") && options.seekEnd <= options.seek)
    return failure.set(kExitBadArguments, "--to must come after --ss");
  if (parsed.has("fps") && !parseFrameRate(parsed.value("fps"), options.fps))
    return failure.set(kExitBadArguments,
                       "--fps expects a rate above 0 such as 25 or 30000/1001, not \"" + parsed.value("fps") + "\"");
  // The || chain stops at the first reader that fails, so `failure` keeps that reader's message.
  // Only --duration must be above 0; --start gets no range check here.
  if (!readPositive(parsed, "duration", options.duration, failure) ||
      !readTempo(parsed, options.tempo, failure) || !readNumberOption(parsed, "start", options.start, failure))
    return false;
  return !parsed.has("background") || readColour("background", parsed.value("background"), options.background, failure);
}

}  // namespace vyxhost
