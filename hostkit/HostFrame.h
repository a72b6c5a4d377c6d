#pragma once
// What a host does around one frame call of one instance.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "host/HostRecords.h"
#include "hostkit/OutputTarget.h"
#include "hostkit/PluginLibrary.h"

namespace hostkit {

// The FrameInput record with the storage its pointers point into. Tests edit
// the HostTexture entries freely (e.g. a zero hardware size); record()
// rebuilds the pointer array, so the object may be copied or moved.
class HostFrameInput {
 public:
  HostFrameInput() = default;
  explicit HostFrameInput(std::vector<HostTexture> inputs) : textures(std::move(inputs)) {}

  std::vector<HostTexture>& inputs() { return textures; }
  const FrameInput* record();

 private:
  std::vector<HostTexture> textures;
  std::vector<HostTexture*> pointers;
  FrameInput frame{};
};

// Values a host sends before the frame call, each only when set.
struct FrameSettings {
  std::optional<double> hostTime;                           // code 20
  std::optional<BeatRecord> beat;                           // code 38
  std::vector<std::pair<std::uint32_t, float>> parameters;  // code 8, in order
};

// Sends the settings, binds `output` as the host's framebuffer with its
// viewport, runs code 17 and waits for GL to finish. A failed send answers its
// result at once and the frame is not run.
FFResult runHostFrame(const PluginLibrary& library, PluginInstance instance, HostFrameInput& input,
                      const OutputTarget& output, const FrameSettings& settings = {});

}  // namespace hostkit
