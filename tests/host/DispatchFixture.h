#pragma once
// Calls plugMain directly, linked into the test, with the probe plug-in's
// registration published for the length of each test. Instances come
// straight from the factory, so every instance-bound code can be driven
// without a GL context.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "host/PlugMain.h"
#include "host/PluginRegistration.h"
#include "tests/host/HostProbePlugin.h"

namespace hostprobe {

template <class Record>
std::uint64_t addressOf(Record* record) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(record));
}

inline FFResult call(std::uint32_t code, std::uint64_t input = 0, void* instance = nullptr) {
  return plugMain(code, input, instance);
}

inline float floatOf(FFResult result) {
  const auto bits = static_cast<std::uint32_t>(result);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline FFResult bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline const char* textOf(FFResult result) {
  return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(result));
}

// A fresh instance per test and no prototype at the start of each test.
class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registration = std::make_unique<PluginRegistration>(probeRegistration());
    call(FF_DEINITIALISE);
    probeLog() = ProbeLog{};
    CFFGLPlugin* created = nullptr;
    ASSERT_EQ(processRegistration()->factory()(&created), FF_SUCCESS);
    instance = static_cast<HostProbePlugin*>(created);
    probeLog().constructed = 0;
  }
  // The prototype must not outlive the registration whose factory made it.
  void TearDown() override {
    delete instance;
    call(FF_DEINITIALISE);
    registration.reset();
  }

  FFResult callInstance(std::uint32_t code, std::uint64_t input = 0) { return call(code, input, instance); }

  std::unique_ptr<PluginRegistration> registration;
  HostProbePlugin* instance = nullptr;
};

}  // namespace hostprobe
