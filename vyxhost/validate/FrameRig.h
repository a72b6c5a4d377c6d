#pragma once
// One frame as the interface, parameters, time and determinism checks draw
// it: an input picture, a float output and the judgement of what was drawn.
#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/HostFrame.h"
#include "hostkit/OutputTarget.h"
#include "hostkit/PluginLibrary.h"
#include "vyxhost/validate/Check.h"
#include "vyxhost/validate/CheckInputs.h"

namespace vyxhost::validate {

// One input picture and one RGBA32F output of the same size (float, so NaN
// and infinities written by the plug-in survive the read-back).
class FrameRig {
 public:
  // The input is a smooth, premultiplied picture that `pictureSeed` varies.
  bool create(int width, int height, std::uint64_t pictureSeed);
  void release();

  // Clears the output, then the host's calls around one frame (hostkit::runHostFrame).
  FFResult run(const hostkit::PluginLibrary& library, hostkit::PluginInstance instance,
               const hostkit::FrameSettings& settings = {});
  // Clears the output and binds it as a host does before a frame call of its own making.
  void bindOutput() const;
  std::vector<float> read() const { return output.readFloat(); }
  int width() const { return output.width(); }
  int height() const { return output.height(); }

 private:
  CheckInputs input;
  hostkit::OutputTarget output;
};

// Runs one frame and judges it: the plug-in must accept it, leave no GL error
// and write finite, premultiplied pixels (judgePixels). `call` names the case
// in a failure.
bool judgedFrame(const hostkit::PluginLibrary& library, hostkit::PluginInstance instance, FrameRig& rig,
                 const hostkit::FrameSettings& settings, const std::string& call, CheckReport& report);

}  // namespace vyxhost::validate
