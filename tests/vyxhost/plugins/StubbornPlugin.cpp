// A minimal FFGL effect module for the host's error paths: it answers the
// queries a host makes, then either refuses to create an instance
// (VYXHOST_TEST_REFUSE_INSTANCE) or refuses every frame from the third on.
#include <cstdint>

#include "host/CodeValues.h"
#include "host/HostRecords.h"
#include "host/PluginInfo.h"

namespace {

using codevalues::addressResult;

constexpr std::uint32_t kFirstFailingFrame = 3;

const PluginInfoBlock kInfo = {{2, 1, {'V', 'X', 'S', 'T'}, "Stubborn Test", 0}, {1, 0, "", "", 0, nullptr}};

struct Instance {
  std::uint32_t frames = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) FFResult plugMain(std::uint32_t code, std::uint64_t, void* instance) {
  switch (code) {
    case FF_GET_INFO: return addressResult(&kInfo.info);
    case FF_GET_EXTENDED_INFO: return addressResult(&kInfo.extended);
    case FF_INITIALISE_V2:
    case FF_DEINITIALISE: return FF_SUCCESS;
    case FF_GET_NUM_PARAMETERS: return 0;
    case FF_INSTANTIATE_GL:
#ifdef VYXHOST_TEST_REFUSE_INSTANCE
      return FF_FAIL;
#else
      return addressResult(new Instance);
#endif
    case FF_DEINSTANTIATE_GL: delete static_cast<Instance*>(instance); return FF_SUCCESS;
    case FF_SET_TIME:
    case FF_SET_BEATINFO: return instance ? FF_SUCCESS : FF_FAIL;
    case FF_PROCESS_OPENGL: {
      if (!instance) return FF_FAIL;
      auto* state = static_cast<Instance*>(instance);
      return ++state->frames >= kFirstFailingFrame ? FF_FAIL : FF_SUCCESS;
    }
    default: return FF_FAIL;
  }
}

extern "C" __attribute__((visibility("default"))) void SetLogCallback(LogCallbackFn) {}
