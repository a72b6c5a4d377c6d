#pragma once
// How the performer is told from the background: by the input's alpha or by
// its brightness. A plain video has no alpha, and the alpha key then sees one
// opaque block and draws nothing of the figure, so vyxhost picks the luma key
// for it unless told otherwise, and says so.
#include <optional>
#include <string>
#include <vector>

#include "vyxhost/Failure.h"
#include "vyxhost/Image.h"
#include "vyxhost/ParameterArguments.h"
#include "vyxhost/PluginDescription.h"

namespace vyxhost {

enum class KeyMode { Auto, Alpha, Luma };

// "auto", "alpha" or "luma" (any case).
bool parseKeyMode(const std::string& text, KeyMode& mode);

// The plug-in's key switch: an option parameter named "Mask Source" with an
// alpha and a luma option. Absent for plug-ins without one.
struct KeyParameter {
  std::uint32_t index = 0;
  float alphaOption = 0.0f;
  float lumaOption = 1.0f;
};
std::optional<KeyParameter> findKeyParameter(const std::vector<ParameterInfo>& parameters);

// Whether the picture is opaque everywhere (nothing for an alpha key to find).
bool everyPixelOpaque(const Image& picture);

// Whether nothing of the picture would show: every pixel transparent, or black.
bool looksEmpty(const Image& picture);

// The key setting for this render, decided on the first frame: an explicit
// --key sets it; auto picks luma for an input without alpha unless a preset or
// --set chose the key (`userSettings`). `notice` gets the one line to tell the
// user (the choice made, or a warning that the alpha key reads an opaque input).
std::optional<ParameterSetting> chooseKey(KeyMode mode, const std::optional<KeyParameter>& key, bool inputHasAlpha,
                                          const std::vector<ParameterSetting>& userSettings, std::string& notice);

}  // namespace vyxhost
