/*
 * Each reading clears the output, runs the plug-in once and decodes the float readback by
 * position, so create() must have succeeded before frame() is called.
 */
#include "tests/instance/support/UniformProbe.h"

namespace instancetest {

bool UniformProbeHost::create() {
  return input.createRGBA8({1, 1, 1, 1}, {0, 0, 0, 255}) && output.create(2, 1, GL_RGBA32F);
}

void UniformProbeHost::release() {
  input.release();
  output.release();
}

std::optional<ProbeReading> UniformProbeHost::frame(const hostkit::PluginLibrary& plugin,
                                                    hostkit::PluginInstance instance,
                                                    const hostkit::FrameSettings& settings) {
  // A frame that succeeds without drawing then reads back as -1, not as the previous frame's
  // values.
  output.clear(-1, -1, -1, -1);
  hostkit::HostFrameInput frameInput({input.record()});
  if (hostkit::runHostFrame(plugin, instance, frameInput, output, settings) != FF_SUCCESS) return std::nullopt;
  const std::vector<float> texels = output.readFloat();
  ProbeReading reading;
  reading.time = texels[0];
  reading.deltaTime = texels[1];
  reading.frame = texels[2];
  // Index 3 is skipped: it is texel 0's constant alpha.
  reading.resolutionWidth = texels[4];
  reading.resolutionHeight = texels[5];
  reading.bpm = texels[6];
  reading.phase = texels[7];
  return reading;
}

}  // namespace instancetest
