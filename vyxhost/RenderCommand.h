#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vyxhost/BackgroundKey.h"
#include "vyxhost/CommandLine.h"
#include "vyxhost/Failure.h"
#include "vyxhost/KeyChoice.h"
#include "vyxhost/OutputPaths.h"
#include "vyxhost/TempoChoice.h"
#include "vyxhost/ValueParsing.h"

namespace vyxhost {

struct RenderOptions {
  std::string input;  // empty: the built-in performer
  // Every -i as given, globs included. More than one file (or a glob) makes a
  // batch: each input renders to a file of its own name in the folder -o names.
  std::vector<std::string> inputs;
  std::string output;  // by extension: .mp4, .mov, a %04d.png sequence or one .png
  std::string sheet;   // contact sheet .png, or empty
  std::string plugin;
  std::string preset;
  std::vector<std::string> settings;  // NAME=VALUE
  Size size;                          // 0x0: the input's size
  double fps = 0.0;                   // 0: the input's rate
  long frames = -1;                   // -1: all of the input
  double seek = -1.0;                 // --ss: seconds into the input where the render starts; -1: its start
  double seekEnd = -1.0;              // --to: seconds into the input where it ends; -1: not given
  long startFrame = -1;               // --start-frame: the input frame it starts at, from 1; -1: not given
  double duration = 0.0;              // seconds; 0: not given
  double start = 0.0;
  TempoRequest tempo;  // --bpm, --bar-offset, --beats-per-bar
  bool powerOfTwo = false;
  KeyMode key = KeyMode::Auto;
  BackgroundKeySettings backgroundKey;  // --key-model, --key-learn, --key-threshold (with --key background)
  Overwrite overwrite = Overwrite::RefuseUnlessAsked;  // -y, -n
  std::string codec;                                   // --codec: another codec of the output's file type
  int crf = -1;                                        // --crf: the encoder's quality, lower is better
  bool noAudio = false;                                // --no-audio: the input's sound is not copied
  bool verbose = false;                                // FFmpeg's own log lines on standard error
  std::string filterGraph;  // --vf: an FFmpeg filter graph between the input and the plug-in; empty: none
  std::string view;  // "mask" or "fields": what the analysis sees (FX_DEBUG_VIEW); empty: the effect
  std::array<std::uint8_t, 3> background = {0, 0, 0};
};

// How many frames the performer plays when nothing limits a render.
constexpr long kDefaultPerformerFrames = 150;

// The table of render's options, and their values read into RenderOptions.
const std::vector<OptionSpec>& renderOptionSpecs();
bool readRenderOptions(const ParsedOptions& parsed, RenderOptions& options, Failure& failure);

// `vyxhost render`: runs the plug-in over every frame of the input and writes
// the result. Prints one summary line to `summary` on success.
bool runRender(const RenderOptions& options, std::FILE* summary, Failure& failure);

}  // namespace vyxhost
