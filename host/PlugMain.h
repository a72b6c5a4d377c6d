#pragma once
#include <cstdint>

#include "host/HostRecords.h"

#if defined(_WIN32)
#define VYX_PLUGIN_EXPORT __declspec(dllexport)
#else
#define VYX_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

// The two symbols a host looks up by name; nothing else leaves the library.
extern "C" {
VYX_PLUGIN_EXPORT FFResult plugMain(std::uint32_t functionCode, std::uint64_t input, void* instance);
VYX_PLUGIN_EXPORT void SetLogCallback(LogCallbackFn callback);
}

// The function the host handed to SetLogCallback (stored, never called).
LogCallbackFn hostLogCallback();
