#pragma once
// plugMain with the two ways a host passes its input: a plain value, or the
// address of a record.
#include <cstdint>

#include "host/HostRecords.h"

namespace codescheck {

class PluginCalls {
 public:
  explicit PluginCalls(PlugMainFn plugMain) : plugMain(plugMain) {}

  FFResult call(std::uint32_t code, std::uint64_t input = 0, void* instance = nullptr) const {
    return plugMain(code, input, instance);
  }
  FFResult callWith(std::uint32_t code, const void* record, void* instance = nullptr) const {
    return plugMain(code, reinterpret_cast<std::uintptr_t>(record), instance);
  }

 private:
  PlugMainFn plugMain;
};

}  // namespace codescheck
