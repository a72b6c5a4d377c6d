#pragma once
// Drives the built GlowFigures module the way a host does: one instance on a
// small float output, a synthetic input picture, frames with host time, beat
// and parameter values.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "hostkit/HostFrame.h"
#include "hostkit/InputTexture.h"
#include "hostkit/OutputTarget.h"
#include "hostkit/PluginLibrary.h"
#include "tests/support/GLTest.h"

namespace glowtest {

// Parameter indices as the host sees them.
enum Param : std::uint32_t {
  kCols,
  kRows,
  kScale,
  kHue,
  kCycle,
  kGlow,
  kLine,
  kVolume3D,
  kMix,
  kMotionMode,
  kMotion,
  kMotionSens,
  kMotionDecay,
  kStudio3D,
  kDebris,
  kCollide,
  kGround,
  kMaterial,
  kEdgeSmooth,
  kInertia,
  kScope,
  kMaskSource,
  kLumaKey,
  kRenderScale,
  kParamCount
};

// The module, loaded once per process.
const hostkit::PluginLibrary& glowModule();

// Premultiplied RGBA floats, rows bottom first.
using Picture = std::vector<float>;
Picture uniformPicture(int width, int height, float r, float g, float b, float a);
// An opaque disc of `colour` (straight) centred at (cx, cy) in pixels, transparent around it.
Picture discPicture(int width, int height, float cx, float cy, float radius, const float (&colour)[3]);

struct Texel {
  float r, g, b, a;
};

// One instance with its input and output; frames advance the host time by
// 1/60 s each.
class GlowRig {
 public:
  GlowRig(int width, int height);
  ~GlowRig();  // deinstantiates and releases while the test's context is current
  GlowRig(const GlowRig&) = delete;
  GlowRig& operator=(const GlowRig&) = delete;

  bool ok() const { return static_cast<bool>(instance); }
  hostkit::PluginInstance handle() const { return instance; }
  bool setInput(const Picture& picture);
  void set(Param index, float value);
  // Runs `count` frames; every one must succeed.
  void frames(int count, std::optional<float> barPhase = std::nullopt);
  Picture read() const { return output.readFloat(); }
  Texel at(const Picture& picture, int x, int y) const;
  int width() const { return w; }
  int height() const { return h; }

 private:
  int w;
  int h;
  double hostTime = 1.0;
  hostkit::PluginInstance instance;
  hostkit::InputTexture input;
  hostkit::OutputTarget output;
  std::vector<std::pair<std::uint32_t, float>> pending;
};

using GlowModuleTest = testsupport::GLTest;

}  // namespace glowtest
