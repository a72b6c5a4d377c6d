#pragma once
// What the host-state checks (gl-state, instances, sizes, soak) share: the
// plug-in loaded and initialised with its parameters read from it, random
// settings for any plug-in of the interface, a host's input and output for
// one frame, and the judgements on what a call left behind.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/HeadlessContext.h"
#include "hostkit/HostFrame.h"
#include "hostkit/InputTexture.h"
#include "hostkit/OutputTarget.h"
#include "hostkit/PluginLibrary.h"
#include "vyxhost/validate/Check.h"

namespace vyxhost::validate {

struct ParameterSpec {
  std::uint32_t index = 0;
  std::uint32_t type = 0;
  std::string name;
  float minimum = 0.0f;
  float maximum = 1.0f;
};

// One value per parameter, sent with code 8 in index order.
using ParameterValues = std::vector<std::pair<std::uint32_t, float>>;

// The plug-in under test: loaded, initialised (code 1), its parameters read
// (codes 3, 4, 15, 53). close() ends the library's prototype (code 2).
class HostCheckPlugin {
 public:
  bool open(const std::string& path, CheckReport& report);
  void close();

  const hostkit::PluginLibrary& library() const { return *module; }
  // Parameters a frame can be driven with: text, file and buffer ones are left alone.
  const std::vector<ParameterSpec>& parameters() const { return specs; }
  // Inputs a host gives each frame: one when the plug-in takes any, never
  // fewer than it needs.
  std::uint32_t inputCount() const { return inputs; }

  // A value for every parameter, inside its range, from `random`.
  ParameterValues randomSettings(std::mt19937_64& random) const;
  // A few parameters changed, as a performer turns a knob.
  ParameterValues randomChange(std::mt19937_64& random) const;
  // Code 8 for each; the first failure's description, or "".
  std::string send(hostkit::PluginInstance instance, const ParameterValues& values) const;

 private:
  float randomValue(const ParameterSpec& spec, std::mt19937_64& random) const;

  std::unique_ptr<hostkit::PluginLibrary> module;
  std::vector<ParameterSpec> specs;
  std::uint32_t inputs = 1;
  bool initialised = false;
};

// A context made current with the host's GL entry points loaded; null and a
// failed report when there is no GL.
std::unique_ptr<hostkit::HeadlessContext> makeCheckContext(CheckReport& report,
                                                           const hostkit::HeadlessContext* shareWith = nullptr);

// A picture with something in it for any effect: smooth colour, a hard-edged
// opaque shape and a half-transparent background, premultiplied; frame
// `frame` moves the shape.
std::vector<std::uint8_t> inputPicture(int width, int height, int frame);

// Every GL error the call left, e.g. "GL error 0x0502, 0x0501"; "" for none.
// Reads them all, so the next call starts clean.
std::string glErrorsLeft();

// The first texel of an RGBA8 picture whose colour exceeds its alpha by more
// than one step (not premultiplied), or "".
std::string firstUnpremultipliedTexel(const std::vector<std::uint8_t>& texels, int width);
// The same for a float picture, not finite values and values outside 0..1 included.
std::string firstInvalidTexel(const std::vector<float>& texels, int width);
// The largest difference of two RGBA8 pictures in steps of 1/255 and where it is.
int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width,
                      std::string* where = nullptr);

// A frame's inputs: `count` textures of one picture.
class CheckInputs {
 public:
  bool create(std::uint32_t count, const hostkit::TextureLayout& layout, const std::vector<std::uint8_t>& pixels);
  void release();
  hostkit::HostFrameInput& frame() { return input; }

 private:
  std::vector<hostkit::InputTexture> textures;
  hostkit::HostFrameInput input;
};

// Resident memory of this process in bytes (/proc/self/statm).
std::size_t residentBytes();

// Steps a check runs at `strictness`: `atOne` at 1, `atTen` at 10, geometric between.
long stepsFor(int strictness, long atOne, long atTen);

}  // namespace vyxhost::validate
