#pragma once
// The 64-bit values that cross plugMain, in both directions: a result that is
// an address or a float's bits, an input that is a 32-bit value or the
// address of a host record. Shared by the plug-in and the test plug-ins, which
// speak the same interface.
#include <cstdint>
#include <cstring>

#include "host/HostRecords.h"

namespace codevalues {

inline FFResult addressResult(const void* address) {
  return static_cast<FFResult>(reinterpret_cast<std::uintptr_t>(address));
}

inline FFResult floatResult(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline std::uint32_t lowWord(std::uint64_t input) { return static_cast<std::uint32_t>(input); }

template <class Record>
Record* recordFrom(std::uint64_t input) {
  return reinterpret_cast<Record*>(static_cast<std::uintptr_t>(input));
}

}  // namespace codevalues
