#pragma once
// The 72 bytes a host reads straight out of the registration: code 0 answers
// the address of the information record, code 13 the address of the extended
// record right behind it.
#include <cstddef>
#include <cstdint>

struct PluginInfoRecord {
  std::uint32_t apiMajorVersion;
  std::uint32_t apiMinorVersion;
  char uniqueId[4];  // no terminator
  char name[16];     // NUL-padded; a 16-character name has no terminator
  std::uint32_t pluginType;
};

struct PluginExtendedInfoRecord {
  std::uint32_t pluginMajorVersion;
  std::uint32_t pluginMinorVersion;
  const char* description;
  const char* about;
  std::uint32_t extendedDataSize;
  const void* extendedData;
};

struct PluginInfoBlock {
  PluginInfoRecord info;
  PluginExtendedInfoRecord extended;
};

static_assert(offsetof(PluginInfoRecord, uniqueId) == 8, "the unique ID sits at byte 8");
static_assert(offsetof(PluginInfoRecord, name) == 12, "the name sits at byte 12");
static_assert(offsetof(PluginInfoRecord, pluginType) == 28, "the type sits at byte 28");
static_assert(sizeof(PluginInfoRecord) == 32, "the information record is 32 bytes");
static_assert(offsetof(PluginExtendedInfoRecord, description) == 8, "description at byte 8");
static_assert(offsetof(PluginExtendedInfoRecord, about) == 16, "about at byte 16");
static_assert(offsetof(PluginExtendedInfoRecord, extendedDataSize) == 24, "data size at byte 24");
static_assert(offsetof(PluginExtendedInfoRecord, extendedData) == 32, "data address at byte 32");
static_assert(offsetof(PluginInfoBlock, extended) == 32, "the extended record follows at byte 32");
static_assert(sizeof(PluginInfoBlock) == 72, "the host reads 72 bytes");
