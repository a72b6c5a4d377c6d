#include "host/PluginRegistration.h"

namespace {

// Constant-initialised, so it is null before any static constructor runs and
// the registration may be built in any translation unit.
const PluginRegistration* publishedRegistration = nullptr;

// Copies at most `limit` bytes and stops after the first NUL; the field is
// zero beforehand, so shorter texts end up NUL-padded.
void copyFixedField(char* field, const char* text, std::size_t limit) {
  for (std::size_t i = 0; i < limit; ++i) {
    field[i] = text[i];
    if (text[i] == '\0') break;
  }
}

}  // namespace

PluginRegistration::PluginRegistration(const PluginRegistrationData& data)
    : aboutText(data.about ? data.about : ""),
      descriptionText(data.description ? data.description : ""),
      createInstance(data.factory),
      initialise(data.initialise),
      deinitialise(data.deinitialise) {
  block.info.apiMajorVersion = data.apiMajorVersion;
  block.info.apiMinorVersion = data.apiMinorVersion;
  copyFixedField(block.info.name, data.name ? data.name : "", sizeof block.info.name);
  copyFixedField(block.info.uniqueId, data.uniqueId ? data.uniqueId : "", sizeof block.info.uniqueId);
  block.info.pluginType = data.pluginType;
  block.extended.pluginMajorVersion = data.pluginMajorVersion;
  block.extended.pluginMinorVersion = data.pluginMinorVersion;
  block.extended.description = descriptionText.c_str();
  block.extended.about = aboutText.c_str();
  block.extended.extendedDataSize = data.extendedDataSize;
  block.extended.extendedData = data.extendedData;
  publishedRegistration = this;
}

PluginRegistration::~PluginRegistration() {
  if (publishedRegistration == this) publishedRegistration = nullptr;
}

const PluginRegistration* processRegistration() { return publishedRegistration; }
