// Exports an entry point but no SetLogCallback: a host must refuse it.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::uint64_t plugMain(std::uint32_t, std::uint64_t, void*) {
  return 0xFFFFFFFFu;
}
