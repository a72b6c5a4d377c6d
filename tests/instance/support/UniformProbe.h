#pragma once
// Host side of the probe plug-in (plugins/ProbePlugin.cpp): runs one frame and
// reads back the standard uniforms it saw.
#include <optional>

#include "hostkit/HostFrame.h"
#include "hostkit/InputTexture.h"
#include "hostkit/PluginLibrary.h"

namespace instancetest {

struct ProbeReading {
  float time = 0, deltaTime = 0, frame = 0;
  float resolutionWidth = 0, resolutionHeight = 0;
  float bpm = 0, phase = 0;
};

class UniformProbeHost {
 public:
  // With a context current: the probe's 1x1 input and 2x1 float output.
  bool create();
  void release();

  // Sends `settings`, runs one frame and decodes the output. Null when the
  // frame call fails.
  std::optional<ProbeReading> frame(const hostkit::PluginLibrary& plugin, hostkit::PluginInstance instance,
                                    const hostkit::FrameSettings& settings = {});

 private:
  hostkit::InputTexture input;
  hostkit::OutputTarget output;
};

}  // namespace instancetest
