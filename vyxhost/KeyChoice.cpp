/*
 * Decides which option of the plug-in's "Mask Source" parameter a run should use. findKeyParameter
 * locates the parameter and its alpha and luma options, measureAlpha examines the first picture,
 * and chooseKey combines both with the requested mode and the user's own settings. Its notice
 * tells the user about an automatic choice or an alpha key that is unlikely to work.
 */
#include "vyxhost/KeyChoice.h"

#include <cstdio>

#include "vyxhost/ValueParsing.h"

namespace vyxhost {

namespace {

const char* kLumaAdvice = "--key luma (or --set \"Mask Source=Luma Key\")";

std::string percentText(double share) {
  char text[32];
  // Small shares keep one decimal: 0.034 reads "3.4 %", while 0.25 reads "25 %".
  std::snprintf(text, sizeof text, share < 0.1 ? "%.1f %%" : "%.0f %%", share * 100.0);
  return text;
}

}  // namespace

// Case is ignored; an unknown name answers false and leaves mode untouched.
bool parseKeyMode(const std::string& text, KeyMode& mode) {
  const std::string name = lowerCaseText(text);
  if (name == "auto")
    mode = KeyMode::Auto;
  else if (name == "alpha")
    mode = KeyMode::Alpha;
  else if (name == "luma")
    mode = KeyMode::Luma;
  else if (name == "dark")
    mode = KeyMode::Dark;
  else if (name == "background")
    mode = KeyMode::Background;
  else
    return false;
  return true;
}

std::optional<KeyParameter> findKeyParameter(const std::vector<ParameterInfo>& parameters) {
  std::string error;
  const ParameterInfo* parameter = findParameter(parameters, "Mask Source", error);
  // A plug-in without this option parameter is no error: the empty answer makes chooseKey set
  // nothing.
  if (!parameter || parameter->type != FF_TYPE_OPTION) return std::nullopt;
  std::optional<float> alpha, luma;
  for (std::size_t option = 0; option < parameter->optionLabels.size(); ++option) {
    const std::string label = lowerCaseText(parameter->optionLabels[option]);
    // The first label containing each word wins, and its position in the list serves as the
    // option's value.
    if (!luma && label.find("luma") != std::string::npos) luma = static_cast<float>(option);
    if (!alpha && label.find("alpha") != std::string::npos) alpha = static_cast<float>(option);
  }
  if (!alpha || !luma) return std::nullopt;
  return KeyParameter{parameter->index, *alpha, *luma};
}

InputAlpha measureAlpha(bool channel, const Image& firstPicture) {
  InputAlpha alpha;
  alpha.channel = channel;
  const std::size_t pixels = firstPicture.rgba.size() / 4;
  // With no pixels to examine, the source's own claim about its alpha stands.
  if (!channel || pixels == 0) return alpha;
  std::size_t belowHalf = 0;
  bool opaque = true;
  for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
    const std::uint8_t value = firstPicture.rgba[pixel * 4 + 3];
    belowHalf += value < 128 ? 1 : 0;
    opaque = opaque && value == 255;
  }
  // An alpha channel that is opaque everywhere holds no alpha.
  alpha.channel = !opaque;
  // 400 of 1000 pixels with alpha under 128 give 0.4.
  alpha.belowHalfShare = static_cast<double>(belowHalf) / static_cast<double>(pixels);
  return alpha;
}

// True when every pixel is faint or when every pixel is black; a mix of faint coloured pixels and
// solid black ones is not empty. A picture without pixels counts as empty.
bool looksEmpty(const Image& picture) {
  constexpr std::uint8_t kFaintest = 51;  // 20 % coverage
  bool faint = true;
  bool black = true;
  for (std::size_t pixel = 0; pixel + 3 < picture.rgba.size(); pixel += 4) {
    faint = faint && picture.rgba[pixel + 3] <= kFaintest;
    black = black && picture.rgba[pixel] == 0 && picture.rgba[pixel + 1] == 0 && picture.rgba[pixel + 2] == 0;
    // Once both conditions have failed, no later pixel can change the answer.
    if (!faint && !black) return false;
  }
  return true;
}

std::optional<ParameterSetting> chooseKey(KeyMode mode, const std::optional<KeyParameter>& key,
                                          const InputAlpha& alpha, const std::vector<ParameterSetting>& userSettings,
                                          std::string& notice) {
  notice.clear();
  if (!key) return std::nullopt;
  ParameterSetting setting;
  setting.index = key->index;
  // The last word of a preset or --set on the key, if any.
  std::optional<float> chosen;
  // No break here, because a later setting for the same index must replace an earlier one.
  for (const ParameterSetting& user : userSettings)
    if (user.index == key->index) chosen = user.value;

  // This comes before any use of chosen, so in these two modes a preset or --set on the key is
  // overridden.
  if (mode == KeyMode::Dark || mode == KeyMode::Background) {
    // vyxhost makes the alpha, so the plug-in keys by it.
    setting.value = key->alphaOption;
    return setting;
  }
  if (mode == KeyMode::Luma || mode == KeyMode::Alpha) {
    setting.value = mode == KeyMode::Luma ? key->lumaOption : key->alphaOption;
    // A preset or --set given with --key still has the last word, as later options do.
    if (chosen) setting.value = *chosen;
  } else if (chosen) {
    // From here on the mode is Auto, where an explicit user setting outranks the measurement.
    setting.value = *chosen;
  } else if (!alpha.channel) {
    notice = "the input has no alpha: keying by luma (--key alpha to keep the alpha key)";
    setting.value = key->lumaOption;
    return setting;
  } else if (!alpha.separates()) {
    notice = "the input's alpha is below half opacity on only " + percentText(alpha.belowHalfShare) +
             " of the first frame: keying by luma (--key alpha to keep the alpha key)";
    setting.value = key->lumaOption;
    return setting;
  } else {
    notice = "keying by the input's alpha: " + percentText(alpha.belowHalfShare) +
             " of the first frame is below half opacity";
    setting.value = key->alphaOption;
    return setting;
  }
  // Reached only when the user picked the key, by mode or by setting; the automatic choices have
  // returned with their own notice. The choice is kept and the notice merely warns. Option values
  // are whole numbers, so comparing the floats exactly works.
  if (!alpha.separates() && setting.value == key->alphaOption) {
    notice = std::string(alpha.channel ? "the input's alpha hides almost nothing"
                                       : "the input has no alpha") +
             ", so the alpha key finds no figure in it; try " + kLumaAdvice;
  }
  return setting;
}

}  // namespace vyxhost
