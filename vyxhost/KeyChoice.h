#pragma once
// How the performer is told from the background: by the input's alpha or by
// its brightness. A plain video has no alpha, and the alpha key then sees one
// opaque block and draws nothing of the figure, so vyxhost picks the luma key
// for it unless told otherwise, and says so. A dark figure on a light ground
// is keyed here, before the plug-in, and handed over as alpha; so is a
// figure that differs from a learned background (vyxhost/BackgroundKey.h).
#include <optional>
#include <string>
#include <vector>

#include "vyxhost/Failure.h"
#include "vyxhost/Image.h"
#include "vyxhost/ParameterArguments.h"
#include "vyxhost/PluginDescription.h"

namespace vyxhost {

enum class KeyMode { Auto, Alpha, Luma, Dark, Background };

// "auto", "alpha", "luma", "dark" or "background" (any case).
bool parseKeyMode(const std::string& text, KeyMode& mode);

// The plug-in's key switch: an option parameter named "Mask Source" with an
// alpha and a luma option. Absent for plug-ins without one.
struct KeyParameter {
  std::uint32_t index = 0;
  float alphaOption = 0.0f;
  float lumaOption = 1.0f;
};
std::optional<KeyParameter> findKeyParameter(const std::vector<ParameterInfo>& parameters);

// What the first frame's alpha holds for a key.
struct InputAlpha {
  bool channel = false;       // the input has an alpha channel at all
  double belowHalfShare = 0;  // of the pixels, the share below half opacity
  // Whether the alpha tells a figure from its ground: a photo with a few
  // translucent corner pixels does not.
  bool separates() const { return channel && belowHalfShare >= 0.01; }
};
InputAlpha measureAlpha(bool channel, const Image& firstPicture);

// Whether nothing of the picture would show: every pixel black, or none above
// 20 % coverage (a faint uniform veil is no figure either).
bool looksEmpty(const Image& picture);

// The key setting for this render, decided on the first frame: an explicit
// --key sets it (dark and background send the alpha key: vyxhost makes that alpha); auto
// takes the alpha key only where the alpha separates something, else luma,
// unless a preset or --set chose the key (`userSettings`). `notice` gets the
// one line to tell the user (the choice auto made and why, or a warning that
// the alpha key reads an input whose alpha hides nothing).
std::optional<ParameterSetting> chooseKey(KeyMode mode, const std::optional<KeyParameter>& key,
                                          const InputAlpha& alpha, const std::vector<ParameterSetting>& userSettings,
                                          std::string& notice);

}  // namespace vyxhost
