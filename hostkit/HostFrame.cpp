/*
 * Plays the host's part for one frame: time, beat and parameters go first, then the output is
 * bound and the plug-in gets a record whose texture pointers were rebuilt just before the call.
 */
#include "hostkit/HostFrame.h"

#include <GL/glew.h>

namespace hostkit {

const FrameInput* HostFrameInput::record() {
  // Growing or copying `textures` moves its elements, so old pointers cannot be kept. The result
  // holds until the inputs next change.
  pointers.clear();
  for (HostTexture& texture : textures) pointers.push_back(&texture);
  frame.inputCount = static_cast<std::uint32_t>(textures.size());
  frame.inputTextures = pointers.empty() ? nullptr : pointers.data();
  return &frame;
}

FFResult runHostFrame(const PluginLibrary& library, PluginInstance instance, HostFrameInput& input,
                      const OutputTarget& output, const FrameSettings& settings) {
  if (settings.hostTime) {
    const FFResult result = library.setTime(instance, *settings.hostTime);
    if (isFailure(result)) return result;
  }
  if (settings.beat) {
    const FFResult result = library.setBeat(instance, settings.beat->bpm, settings.beat->barPhase);
    if (isFailure(result)) return result;
  }
  for (const auto& [index, value] : settings.parameters) {
    const FFResult result = library.setParameterFloat(instance, index, value);
    if (isFailure(result)) return result;
  }
  output.bindAsHostOutput();
  const FFResult result = library.processFrame(instance, input.record());
  // Runs after a failed frame too.
  glFinish();
  return result;
}

}  // namespace hostkit
