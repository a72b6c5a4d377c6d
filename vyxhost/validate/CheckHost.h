#pragma once
// What a check's child process needs to act as a host: the plug-in loaded and
// initialised, a GL context current, instances, and frames into a float
// target whose pixels can be judged.
#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/HeadlessContext.h"
#include "hostkit/HostFrame.h"
#include "hostkit/InputTexture.h"
#include "hostkit/OutputTarget.h"
#include "hostkit/PluginLibrary.h"
#include "vyxhost/PluginDescription.h"
#include "vyxhost/validate/Check.h"

namespace vyxhost::validate {

class CheckHost {
 public:
  // Loads the module, makes a context current and initialises the module
  // (code 34) as hosts do first. On failure says why in `report`.
  bool open(const std::string& pluginPath, CheckReport& report);
  // Ends the library (code 2). The module stays loaded until the object goes.
  void close();

  const hostkit::PluginLibrary& library() const { return *module; }

  // Hosts ask a module about itself before they have a GL context; these
  // let a check do the same, and make the context current again.
  void releaseContext() const;
  bool makeContextCurrent() const;

  // Code 18 for a viewport of width x height at the origin; a refusal fails `report`.
  hostkit::PluginInstance createInstance(int width, int height, CheckReport& report) const;
  // Code 19 with the context current.
  void destroyInstance(hostkit::PluginInstance& instance) const;

  // The parameters as a host reads them (through `instance` where a code takes one).
  bool describe(hostkit::PluginInstance instance, PluginDescription& description, CheckReport& report) const;

 private:
  std::unique_ptr<hostkit::PluginLibrary> module;
  std::unique_ptr<hostkit::HeadlessContext> context;
  bool initialised = false;
};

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
  hostkit::InputTexture input;
  hostkit::OutputTarget output;
  hostkit::HostFrameInput frameInput;
};

// Empty when every texel is finite and premultiplied (each of r, g, b at most
// alpha + 1/255), else the first fault and its texel.
std::string judgePixels(const std::vector<float>& rgba, int width);

// Empty when no GL error is set, else "GL error 0x0502 left set"; clears every
// error flag either way.
std::string takeGLError();

// Runs one frame and judges it: the plug-in must accept it, leave no GL error
// and write finite, premultiplied pixels. `call` names the case in a failure.
bool judgedFrame(const hostkit::PluginLibrary& library, hostkit::PluginInstance instance, FrameRig& rig,
                 const hostkit::FrameSettings& settings, const std::string& call, CheckReport& report);

// "%g" of a float, with nan and inf spelt as such.
std::string floatText(double value);

}  // namespace vyxhost::validate
