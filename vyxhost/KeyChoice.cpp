#include "vyxhost/KeyChoice.h"

#include "vyxhost/ValueParsing.h"

namespace vyxhost {

namespace {

const char* kLumaAdvice = "--key luma (or --set \"Mask Source=Luma Key\")";

}  // namespace

bool parseKeyMode(const std::string& text, KeyMode& mode) {
  const std::string name = lowerCaseText(text);
  if (name == "auto")
    mode = KeyMode::Auto;
  else if (name == "alpha")
    mode = KeyMode::Alpha;
  else if (name == "luma")
    mode = KeyMode::Luma;
  else
    return false;
  return true;
}

std::optional<KeyParameter> findKeyParameter(const std::vector<ParameterInfo>& parameters) {
  std::string error;
  const ParameterInfo* parameter = findParameter(parameters, "Mask Source", error);
  if (!parameter || parameter->type != FF_TYPE_OPTION) return std::nullopt;
  std::optional<float> alpha, luma;
  for (std::size_t option = 0; option < parameter->optionLabels.size(); ++option) {
    const std::string label = lowerCaseText(parameter->optionLabels[option]);
    if (!luma && label.find("luma") != std::string::npos) luma = static_cast<float>(option);
    if (!alpha && label.find("alpha") != std::string::npos) alpha = static_cast<float>(option);
  }
  if (!alpha || !luma) return std::nullopt;
  return KeyParameter{parameter->index, *alpha, *luma};
}

bool everyPixelOpaque(const Image& picture) {
  for (std::size_t alpha = 3; alpha < picture.rgba.size(); alpha += 4)
    if (picture.rgba[alpha] != 255) return false;
  return true;
}

bool looksEmpty(const Image& picture) {
  bool transparent = true;
  bool black = true;
  for (std::size_t pixel = 0; pixel + 3 < picture.rgba.size(); pixel += 4) {
    transparent = transparent && picture.rgba[pixel + 3] == 0;
    black = black && picture.rgba[pixel] == 0 && picture.rgba[pixel + 1] == 0 && picture.rgba[pixel + 2] == 0;
    if (!transparent && !black) return false;
  }
  return true;
}

std::optional<ParameterSetting> chooseKey(KeyMode mode, const std::optional<KeyParameter>& key, bool inputHasAlpha,
                                          const std::vector<ParameterSetting>& userSettings, std::string& notice) {
  notice.clear();
  if (!key) return std::nullopt;
  ParameterSetting setting;
  setting.index = key->index;
  // The last word of a preset or --set on the key, if any.
  std::optional<float> chosen;
  for (const ParameterSetting& user : userSettings)
    if (user.index == key->index) chosen = user.value;

  if (mode == KeyMode::Luma || mode == KeyMode::Alpha) {
    setting.value = mode == KeyMode::Luma ? key->lumaOption : key->alphaOption;
    // A preset or --set given with --key still has the last word, as later options do.
    if (chosen) setting.value = *chosen;
  } else if (chosen) {
    setting.value = *chosen;
  } else if (!inputHasAlpha) {
    notice = "the input has no alpha: keying by luma (--key alpha to keep the alpha key)";
    setting.value = key->lumaOption;
    return setting;
  } else {
    return std::nullopt;
  }
  if (!inputHasAlpha && setting.value == key->alphaOption)
    notice = std::string("the input has no alpha, so the alpha key finds no figure in it; try ") + kLumaAdvice;
  return setting;
}

}  // namespace vyxhost
