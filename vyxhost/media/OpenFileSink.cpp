/*
 * Chooses the writer for an output path: standard output first, then a numbered pattern, then a
 * single PNG, then a video or picture encoding found by extension. Codec and quality options are
 * refused for the outputs that cannot use them, before any sink is opened.
 */
#include <string>

#include "vyxhost/FrameSink.h"
#include "vyxhost/FrameSource.h"
#include "vyxhost/media/FrameNumberPattern.h"
#include "vyxhost/media/PngSinks.h"
#include "vyxhost/media/VideoEncoding.h"

namespace vyxhost {

namespace {

// Joins the names for the error message, as in "a, b".
std::string codecNames(const std::vector<NamedEncoding>& encodings) {
  std::string names;
  for (const NamedEncoding& named : encodings) names += std::string(names.empty() ? "" : ", ") + named.codec;
  return names;
}

}  // namespace

std::unique_ptr<FrameSink> openFileSink(const std::string& path, const SinkOptions& options, std::string& error) {
  // A negative crf means it was not given; 0 counts as a real setting.
  const bool defaultsOnly = options.codec.empty() && options.crf < 0;
  // "-": raw RGBA with alpha in NUT on standard output, for a pipe into
  // another program (`| ffmpeg -i - ...`), which reads its size and rate.
  if (path == kStandardStream) {
    if (!defaultsOnly) {
      error = "cannot write to standard output: --codec and --crf apply to video files";
      return nullptr;
    }
    return openVideoSink(path, standardOutputEncoding(), options, error);
  }
  // Must come before the extension test, since "out/%04d.png" also ends in png and would be taken
  // for a single picture. A numbered name with another extension, such as "shot_%d.mp4", is
  // refused here.
  if (std::optional<FrameNumberPattern> pattern = FrameNumberPattern::parse(path)) {
    if (pattern->extension() != "png") {
      error = "cannot write '" + path + "': numbered frames are written as .png only";
      return nullptr;
    }
    if (!defaultsOnly) {
      error = "cannot write '" + path + "': --codec and --crf apply to video files, not to .png frames";
      return nullptr;
    }
    return openPngSequenceSink(path, *pattern, options, error);
  }
  const std::string extension = lowerCaseExtension(path);
  if (extension == "png") {
    if (!defaultsOnly) {
      error = "cannot write '" + path + "': --codec and --crf apply to video files, not to a .png";
      return nullptr;
    }
    return openSinglePngSink(path, options, error);
  }
  const std::vector<NamedEncoding>& encodings = encodingsForExtension(extension);
  if (encodings.empty()) {
    error = "cannot write '" + path +
            "': the extension must be .mp4, .mov, .mkv, .webm, .gif, .jpg or .png (or a numbered .png like "
            "out/%04d.png)";
    return nullptr;
  }
  // The first entry in the list is the default for its extension; the emptiness test above makes
  // front() valid.
  const NamedEncoding* chosen = &encodings.front();
  if (!options.codec.empty()) {
    chosen = nullptr;
    for (const NamedEncoding& named : encodings)
      if (options.codec == named.codec) chosen = &named;
    if (!chosen) {
      error = "cannot write '" + path + "': ." + extension + " is written as " + codecNames(encodings) + ", not " +
              options.codec;
      return nullptr;
    }
  }
  // A copy, so that setting the rate factor below leaves the shared table entry unchanged.
  VideoEncoding encoding = chosen->encoding;
  std::string problem;
  // Without a given crf the encoding keeps its own setting; problem is separate so that the path
  // can be put in front of it.
  if (options.crf >= 0 && !setConstantRateFactor(encoding, options.crf, problem)) {
    error = "cannot write '" + path + "': " + problem;
    return nullptr;
  }
  return openVideoSink(path, encoding, options, error);
}

}  // namespace vyxhost
